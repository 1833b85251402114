// The programs as real processes: exit statuses, what they print, the second-start hand-over.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "child_process.h"
#include "cli_fixture.h"

namespace zp::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kCli = ZP_CLI_PATH;
const std::string kGui = ZP_GUI_PATH;
const char* kUnreachable = "analyzer:Application.modelText=-999 Analyzer not responding";
const char* kListening = "zentra-pulse: listening for a second start\n";

bool haveGui() {
    return fs::exists(kGui);
}

// A fresh instance key every time: a repeated test in the same process, or a reused process id,
// must never meet an instance or socket file of an earlier run.
std::string uniqueKey() {
    static int serial = 0;
    return "zp-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + "-" +
           std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 1000000007);
}

// Where the window program's instance socket lies (Qt puts it in the temporary folder).
fs::path instanceSocket(const std::string& key) {
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / key;
}

Env guiEnv(const std::string& key) {
    return {{"QT_QPA_PLATFORM", "offscreen"}, {"ZP_INSTANCE_KEY", key}};
}

// expected/cli_program.txt: exit statuses, what stdout holds and stderr says.
TEST(CliProgram, StatusesAndWhatItPrints) {
    struct Run {
        std::string args;
        std::string status;
        std::vector<std::string> outHas;
        std::string err;
    };
    std::vector<Run> runs;
    for (const std::string& line :
         app::clitest::fileLines(app::clitest::expectedPath("cli_program.txt"))) {
        if (line.starts_with(">"))
            runs.push_back({line.substr(std::min<std::size_t>(2, line.size())), "", {}, ""});
        if (line.starts_with("status ")) runs.back().status = line.substr(7);
        if (line.starts_with("out ")) {
            runs.back().outHas.push_back(app::clitest::replaced(line.substr(4), "\\n", "\n"));
        }
        if (line.starts_with("! ")) runs.back().err += line.substr(2) + "\n";
    }
    ASSERT_EQ(runs.size(), 7u);
    for (const Run& run : runs) {
        SCOPED_TRACE(run.args);
        std::vector<std::string> args = app::clitest::words(
            app::clitest::replaced(app::clitest::replaced(run.args, "\\n", "\n"), "\\r", "\r"));
        const bool shell = !args.empty() && args.front() == "sh";
        if (shell) args = {"-c", app::clitest::replaced(args[1], "$CLI", kCli)};
        const RunResult r = runProgram(shell ? "/bin/sh" : kCli, args);
        EXPECT_EQ(std::to_string(r.status), run.status);
        EXPECT_EQ(r.err, run.err);
        EXPECT_EQ(r.out.empty(), run.outHas.empty()) << r.out;
        for (const std::string& text : run.outHas) {
            EXPECT_NE(r.out.find(text), std::string::npos) << text << " in " << r.out;
        }
    }
}

// A bound socket closed without unlinking, what a killed instance leaves behind, does not block a
// new start; a second start then hands over to the running one and ends.
TEST(GuiProgram, SecondStartHandsOverToTheRunningOneEvenAfterACrash) {
    if (!haveGui()) GTEST_SKIP() << "built without the window program";
    const std::string key = uniqueKey();
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = instanceSocket(key).string();
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);
        ASSERT_TRUE(fs::exists(path));
    }
    RunningProgram first(kGui, {}, guiEnv(key));
    ASSERT_TRUE(first.waitForErr(kListening, 20s)) << first.err();

    const auto started = std::chrono::steady_clock::now();
    RunResult second = runProgram(kGui, {}, guiEnv(key), 10s);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(second.err.find(kListening), std::string::npos) << second.err;
    EXPECT_NE(
        second.err.find("zentra-pulse: already running on this display; brought it to the front\n"),
        std::string::npos)
        << second.err;
    EXPECT_TRUE(first.waitForErr("zentra-pulse: raised by a second start", 10s)) << first.err();
    // SIGTERM closes it cleanly, and its socket file goes with it.
    EXPECT_EQ(first.stop(), 0) << first.err();
    EXPECT_FALSE(fs::exists(instanceSocket(key)));
}

TEST(GuiProgram, UnreachableAnalyzerEndsWithStatusOne) {
    if (!haveGui()) GTEST_SKIP() << "built without the window program";
    const fs::path png = fs::temp_directory_path() / (uniqueKey() + ".png");
    // The screenshot run is unattended: its message goes to stderr instead of a box.
    RunResult r = runProgram(kGui, {"--screenshot", png.string(), "--fault", kUnreachable},
                             guiEnv(uniqueKey()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The analyzer cannot be reached: -999 Analyzer not responding"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(png));
}

// The dialog a menu entry opens, whichever it is, is grabbed; an entry without one says so.
TEST(GuiProgram, DialogScreenshotGrabsWhateverDialogTheEntryOpens) {
    if (!haveGui()) GTEST_SKIP() << "built without the window program";
    // The menu entry and what stderr must hold; the PNG exactly when it holds nothing.
    const std::pair<const char*, std::string> cases[] = {
        {"m_ConfigRx", ""},
        {"m_NoPG", "zentra-pulse: m_NoPG opened no dialog\n"},
        {"b_save", "zentra-pulse: 'b_save' is no menu entry of the main window\n"}};
    for (const auto& [entry, err] : cases) {
        const fs::path png = fs::temp_directory_path() / (uniqueKey() + ".png");
        RunResult r =
            runProgram(kGui, {"--screenshot-dialog", entry, png.string()}, guiEnv(uniqueKey()));
        EXPECT_EQ(r.status, err.empty() ? 0 : 1) << entry;
        EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(png) && fs::file_size(png) > 1000, err.empty()) << entry;
        fs::remove(png);
    }
}

}  // namespace
}  // namespace zp::testing
