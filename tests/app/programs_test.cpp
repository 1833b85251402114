// The programs as real processes: exit statuses, what they print, the second-start hand-over.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "child_process.h"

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

// What scripts rely on: the exit status, the reason on stderr, the output that came before it.
TEST(CliProgram, StatusesAndWhatItPrints) {
    const struct {
        std::vector<std::string> args;  // for /bin/sh when they start with "-c"
        int status;
        std::vector<std::string> outHas;  // none: nothing printed
        std::string err;
    } cases[] = {
        {{"--analyzer", "sim:kt655", "set", "prf", "12345", "calculate", "show"},
         0,
         {"set prf 12345 -> 12340 Hz\ncalculate -> PRF 12340 Hz", "\"NumOutputs\": 6",
          "R IF Gate :"},
         ""},
        // With --keep-going the rest still runs, so the state after the refusal can be shown.
        {{"--keep-going", "set", "prf", "1G", "apply", "show"},
         1,
         {"{\n \"f_PulsedZentra\""},
         "zentra-pulse-cli: set prf 1G: 1 GHz is outside 0.001 Hz to 165 MHz\n"
         "zentra-pulse-cli: apply: Apply is disabled\n"},
        // Nothing runs after a bad command line.
        {{"show", "set", "prf"},
         2,
         {},
         "zentra-pulse-cli: set prf: missing value\nTry 'zentra-pulse-cli --help'.\n"},
        {{}, 2, {}, "zentra-pulse-cli: no action given\nTry 'zentra-pulse-cli --help'.\n"},
        // Line breaks in the analyzer's description must not break the one line scripts read.
        {{"--fault", "analyzer:Application.modelText=-999 Analyzer\nnot\r\nresponding", "show"},
         1,
         {},
         "zentra-pulse-cli: the analyzer cannot be reached: -999 Analyzer not responding\n"},
        {{"-c", "exec \"$0\" show >/dev/full", kCli},
         1,
         {},
         "zentra-pulse-cli: show: cannot write the output\n"},
        // The trace fails while the window starts, so no action runs without it.
        {{"--trace-io", "/dev/full", "show"},
         1,
         {},
         "zentra-pulse-cli: start-up: cannot write the I/O trace file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const bool shell = !c.args.empty() && c.args.front() == "-c";
        const RunResult r = runProgram(shell ? "/bin/sh" : kCli, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.empty(), c.outHas.empty()) << r.out;
        for (const std::string& text : c.outHas) {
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
