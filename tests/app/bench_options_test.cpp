// The command line shared by the window program and the CLI: options, refusals, early exits, help.

#include <gtest/gtest.h>

#include <sstream>

#include "cli_fixture.h"
#include "common/bench_options.h"
#include "common/bench_wiring.h"
#include "forms/golden.h"

namespace zp::app {
namespace {

ParsedCommandLine cli(std::vector<std::string> args) {
    return parseCommandLine(args, Program::Cli);
}

// The options as text, flags as 0/1 in the order yes, keep-going, help, version, list-models,
// front-panel, check-map.
std::string describe(const ParsedCommandLine& p) {
    const BenchOptions& o = p.options;
    std::string text = "model=" + o.model + o.analyzer.value_or("") +
                       " bus=" + o.bus.value_or("-") + " trace=" + o.traceFile.value_or("-") +
                       " screenshot=" + o.screenshot.value_or("-") + "," +
                       o.screenshotProfile.value_or("-") + " flags=" + std::to_string(o.yes) +
                       std::to_string(o.keepGoing) + std::to_string(o.help) +
                       std::to_string(o.version) + std::to_string(o.listModels) +
                       std::to_string(o.frontPanel) + std::to_string(o.checkMap) + " faults:";
    for (const std::string& f : o.faults) text += " " + f;
    text += " rest:";
    for (const std::string& w : p.rest) text += " " + w;
    return p.error.empty() ? text : "error: " + p.error;
}

TEST(BenchOptions, CommandLinesAndTheirRefusals) {
    const auto rows = clitest::arrowRows("command_lines.txt");
    EXPECT_EQ(rows.size(), 22u);
    for (const auto& [line, want] : rows) {
        std::vector<std::string> args = clitest::words(line);
        const Program program = args.front() == "gui" ? Program::Gui : Program::Cli;
        args.erase(args.begin());
        EXPECT_EQ(describe(parseCommandLine(args, program)), want) << line;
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

// Each program's help names its own options and nothing else; the actions come from their table,
// a usage too long for the column with its help below it.
TEST(BenchOptions, EarlyExitsAnswerHelpVersionModelsAndUsageErrors) {
    test::Golden g(__FILE__);
    for (const char* arg : {"show", "--version", "--list-models", "--help", "--nope"}) {
        std::ostringstream out, err;
        g(">", arg, earlyExit(cli({arg}), Program::Cli, out, err));
        g.lines(clitest::replaced(out.str(), ZP_VERSION, "VERSION") + "! " + err.str());
    }
    g.lines(usageText(Program::Gui));
}

}  // namespace
}  // namespace zp::app
