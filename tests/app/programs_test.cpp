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
#include "forms/golden.h"

namespace zp::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kCli = ZP_CLI_PATH;
const std::string kGui = ZP_GUI_PATH;
const char* kUnreachable = "analyzer:Application.modelText=-999 Analyzer not responding";
const char* kListening = "zentra-pulse: listening for a second start\n";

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

// Exit statuses and what stdout and stderr hold, as scripts rely on them.
TEST(CliProgram, StatusesAndWhatItPrints) {
    using namespace app::clitest;
    const char* runs[] = {
        "--analyzer sim:kt655 set prf 12345 calculate show",
        // With --keep-going the rest still runs, so the state after the refusal can be shown.
        "--keep-going set prf 1G apply show",
        // Nothing runs after a bad command line.
        "show set prf",
        "",
        // Line breaks in the analyzer's description must not break the one line scripts read.
        R"(--fault "analyzer:Application.modelText=-999 Analyzer\nnot\r\nresponding" show)",
        // After "sh" the rest runs through /bin/sh -c, $CLI standing for the program.
        R"(sh "exec $CLI show >/dev/full")",
        // The trace fails while the window starts, so no action runs without it.
        "--trace-io /dev/full show",
    };
    test::Golden g(__FILE__);
    for (const std::string run : runs) {
        std::vector<std::string> args = words(replaced(replaced(run, "\\n", "\n"), "\\r", "\r"));
        const bool shell = !args.empty() && args.front() == "sh";
        if (shell) args = {"-c", replaced(args[1], "$CLI", kCli)};
        const RunResult r = runProgram(shell ? "/bin/sh" : kCli, args);
        g(">", run, "status", r.status);
        g.lines(r.out + "! " + r.err);
    }
}

// A bound socket closed without unlinking, what a killed instance leaves behind, does not block a
// new start; a second start then hands over to the running one and ends.
TEST(GuiProgram, SecondStartHandsOverToTheRunningOneEvenAfterACrash) {
    if (!fs::exists(kGui)) GTEST_SKIP() << "built without the window program";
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

// The screenshot runs are unattended: a message goes to stderr instead of a box. The dialog a menu
// entry opens, whichever it is, is grabbed; an entry without one says so. The PNG is written
// exactly when stderr holds nothing.
TEST(GuiProgram, ScreenshotsOfTheWindowOrOfTheDialogAMenuEntryOpens) {
    if (!fs::exists(kGui)) GTEST_SKIP() << "built without the window program";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--screenshot-dialog", "m_ConfigRx"}, ""},
        {{"--screenshot-dialog", "m_NoPG"}, "zentra-pulse: m_NoPG opened no dialog\n"},
        {{"--screenshot-dialog", "b_save"},
         "zentra-pulse: 'b_save' is no menu entry of the main window\n"},
        {{"--fault", kUnreachable, "--screenshot"},
         "The analyzer cannot be reached: -999 Analyzer not responding"}};
    for (auto [args, err] : cases) {
        const fs::path png = fs::temp_directory_path() / (uniqueKey() + ".png");
        args.push_back(png.string());
        RunResult r = runProgram(kGui, args, guiEnv(uniqueKey()));
        EXPECT_EQ(r.status, err.empty() ? 0 : 1) << args[1];
        EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(png) && fs::file_size(png) > 1000, err.empty()) << args[1];
        fs::remove(png);
    }
}

}  // namespace
}  // namespace zp::testing
