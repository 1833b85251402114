// The command line shared by the window program and the CLI: options, refusals, early exits, help.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/bench_options.h"
#include "common/bench_wiring.h"

namespace zp::app {
namespace {

// The text of a file in expected/; ZP_UPDATE_EXPECTED=1 first rewrites it with `actual` (read the
// diff before committing it).
std::string expectedText(const std::string& name, const std::string& actual) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "expected" / name;
    if (std::getenv("ZP_UPDATE_EXPECTED") != nullptr) std::ofstream(path) << actual;
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ParsedCommandLine cli(std::vector<std::string> args) {
    return parseCommandLine(args, Program::Cli);
}

TEST(BenchOptions, ReadsEveryOptionInBothSpellingsUntilTheFirstAction) {
    ParsedCommandLine p = cli({"--analyzer=sim:kt655", "--trace-io", "t.log", "--fault", "baddata",
                               "--fault=timeout:12", "--bus", "11=TCPIP0::127.0.0.1::5025::SOCKET",
                               "-y", "--keep-going", "set", "delay", "0", "--fault", "x"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.model, "kt655");
    EXPECT_EQ(p.options.traceFile, "t.log");
    EXPECT_EQ(p.options.faults, (std::vector<std::string>{"baddata", "timeout:12"}));
    EXPECT_EQ(p.options.bus, "11=TCPIP0::127.0.0.1::5025::SOCKET");
    EXPECT_TRUE(p.options.yes);
    EXPECT_TRUE(p.options.keepGoing);
    EXPECT_EQ(p.rest, (std::vector<std::string>{"set", "delay", "0", "--fault", "x"}));

    // The defaults; a negative number starts the actions, and "--" ends the options.
    p = cli({"--bus", "sim", "-5"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.model, "kt622");
    EXPECT_FALSE(p.options.bus || p.options.traceFile || p.options.yes || p.options.keepGoing);
    EXPECT_EQ(p.rest, std::vector<std::string>{"-5"});
    p = cli({"--", "--help"});
    EXPECT_EQ(p.rest, std::vector<std::string>{"--help"});
    EXPECT_FALSE(p.options.help);

    p = parseCommandLine({"--screenshot", "w.png", "--analyzer", "sim:kt644"}, Program::Gui);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.screenshot, "w.png");
    EXPECT_EQ(p.options.model, "kt644");
    EXPECT_TRUE(parseCommandLine({"--front-panel"}, Program::Gui).options.frontPanel);
}

TEST(BenchOptions, RefusesBadOptionsWithAReasonThatNamesThem) {
    const struct {
        Program program;
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {Program::Cli, {"--frobnicate"}, "unknown option '--frobnicate'"},
        {Program::Cli, {"--analyzer"}, "option --analyzer needs a value"},
        {Program::Cli, {"--analyzer="}, "option --analyzer needs a value"},
        {Program::Cli, {"--analyzer", "sim:kt999"}, "unknown analyzer model 'kt999'"},
        {Program::Cli, {"--analyzer", "TCPIP0::host"}, "bad --analyzer value 'TCPIP0::host': "},
        {Program::Cli, {"--analyzer-map", "/none.map"}, "--analyzer-map needs a networked"},
        {Program::Cli,
         {"--analyzer=GPIB0::7::INSTR", "--analyzer-map", "/none.map"},
         "bad --analyzer-map value: /none.map: cannot read the file"},
        {Program::Gui, {"--check-map"}, "unknown option"},
        {Program::Cli, {"--fault", "bogus"}, "bad --fault value"},
        {Program::Cli, {"--bus", "garbage"}, "bad --bus value"},
        {Program::Cli, {"--screenshot", "x.png"}, "unknown option '--screenshot'"},
        {Program::Gui, {"show"}, "unexpected argument 'show'"},
        {Program::Gui, {"--yes"}, "unknown option"},
        {Program::Gui, {"--keep-going"}, "unknown option"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine p = parseCommandLine(c.args, c.program);
        EXPECT_NE(p.error.find(c.expected), std::string::npos) << c.expected << " / " << p.error;
    }
}

TEST(BenchOptions, MakesTheBenchItDescribes) {
    BenchOptions o;
    o.model = "kt655";
    EXPECT_EQ(makeBench(o)->describe(),
              "simulated KT655A (kt655), simulated generators at 11, 12, 13");

    o.traceFile = "/nonexistent-dir/trace.log";
    EXPECT_THROW(makeBench(o), std::exception);
    std::ostringstream err;
    EXPECT_EQ(makeBenchOrReport(o, Program::Gui, err), nullptr);
    EXPECT_EQ(err.str().rfind("zentra-pulse: ", 0), 0u) << err.str();
}

TEST(BenchOptions, EarlyExitsAnswerHelpVersionModelsAndUsageErrors) {
    const struct {
        std::vector<std::string> args;
        std::optional<int> status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"show"}, std::nullopt, "", ""},
        {{"--version"}, 0, std::string("zentra-pulse-cli ") + ZP_VERSION + "\n", ""},
        {{"--list-models"}, 0, modelListText(), ""},
        {{"--help"}, 0, expectedText("usage_cli.txt", usageText(Program::Cli)), ""},
        {{"--nope"},
         2,
         "",
         "zentra-pulse-cli: unknown option '--nope'\nTry 'zentra-pulse-cli --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(earlyExit(cli(c.args), Program::Cli, out, err), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
    const std::string models = modelListText();
    EXPECT_NE(models.find("kt655\tKT655A\tK71 M83 M84\t4\t3\n"), std::string::npos) << models;
    EXPECT_NE(models.find("kt611\tKT611A\t-\t2\t1\n"), std::string::npos) << models;
    // Each program's help names its own options and nothing else; the actions come from their
    // table, a usage too long for the column with its help below it.
    EXPECT_EQ(usageText(Program::Gui), expectedText("usage_gui.txt", usageText(Program::Gui)));
}

}  // namespace
}  // namespace zp::app
