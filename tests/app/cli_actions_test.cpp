// The command line's actions in-process on the simulated bench: echo lines, failures and their
// one-line reasons (expected/cli_actions.txt), lost output, parse errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "common/bench_options.h"
#include "common/bench_wiring.h"
#include "common/cli_actions.h"
#include "common/console_interaction.h"
#include "core/pulsed_module.h"
#include "instruments/instrument_error.h"

namespace zp::app {
namespace {

class CliActions : public ::testing::Test {
  protected:
    void start(const BenchOptions& options = {}) {
        bench_ = makeBench(options);
        form_ = std::make_unique<MainForm>(pulsedModule(), *bench_, ui_);
        form_->Form_Load();
    }
    int run(const std::vector<std::string>& words, bool keepGoing = false) {
        out_.str("");
        err_.str("");
        ActionContext ctx{*form_, ui_, out_, nullptr, keepGoing};
        return runActions(parseActions(words), ctx, err_);
    }

    std::ostringstream out_;
    std::ostringstream err_;
    ConsoleInteraction ui_{out_, false};
    std::unique_ptr<Bench> bench_;
    std::unique_ptr<MainForm> form_;
};

// One run of expected/cli_actions.txt: the command line and what it prints.
struct Transcript {
    std::string command;
    std::string out;
    std::string err;
};

std::vector<Transcript> transcripts() {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "expected/cli_actions.txt");
    std::vector<Transcript> all;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("> ")) {
            all.push_back({line.substr(2), "", ""});
        } else if (line.starts_with("! ")) {
            all.back().err += line.substr(2) + "\n";
        } else if (!line.starts_with("#")) {
            all.back().out += line + "\n";
        }
    }
    return all;
}

TEST_F(CliActions, EchoAndFailureLinesAreThoseOfTheTranscript) {
    const std::vector<Transcript> runs = transcripts();
    ASSERT_GT(runs.size(), 15u);
    for (const Transcript& t : runs) {
        SCOPED_TRACE(t.command);
        std::istringstream line(t.command);
        std::vector<std::string> words;
        for (std::string w; line >> std::quoted(w);) words.push_back(w);
        const ParsedCommandLine cmd = parseCommandLine(words, Program::Cli);
        ASSERT_EQ(cmd.error, "");
        start(cmd.options);
        EXPECT_EQ(run(cmd.rest, cmd.options.keepGoing), t.err.empty() ? 0 : 1);
        EXPECT_EQ(out_.str(), t.out);
        EXPECT_EQ(err_.str(), t.err);
    }
    // Lost output ends the run even with --keep-going, after the action that lost it.
    out_.setstate(std::ios::badbit);
    EXPECT_EQ(run({"set", "ifbw", "1k", "set", "ifbw", "3k"}, true), 1);
    EXPECT_EQ(err_.str(), "zentra-pulse-cli: set ifbw 1k: cannot write the output\n");
    EXPECT_EQ(form_->VexoEdit_IFBW.value(), 1000.0);
    out_.clear();
}

TEST_F(CliActions, HelpShowAndAnalyzerErrorsOnOneLine) {
    start();
    ASSERT_EQ(run({"help"}), 0) << err_.str();
    EXPECT_NE(out_.str().find("zentra-pulse.html (topic 1114)\n"), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find('"'), std::string::npos) << "quotes must be removed";
    ASSERT_EQ(run({"show"}), 0);
    EXPECT_EQ(out_.str().rfind("{\n \"f_PulsedZentra\": ", 0), 0u) << "the JSON only";
    EXPECT_NE(out_.str().find("\n \"status\": {\"model\": \"KT622A\", \"options\": \"K71 M81\", "),
              std::string::npos);

    const Action failing{"boom", [](ActionContext&) -> std::string {
                             throw InstrumentError(-200, "-200 Execution\r\nerror\n");
                         }};
    ActionContext ctx{*form_, ui_, out_};
    err_.str("");
    EXPECT_EQ(runActions({failing}, ctx, err_), 1);
    EXPECT_EQ(err_.str(), "zentra-pulse-cli: boom: analyzer error: -200 Execution error\n");
}

TEST(CliActionParser, ErrorsNameTheWordAndWhatWasExpected) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"frobnicate"},
         "unknown action 'frobnicate' (actions: set, step, calculate, apply, show, help, save, "
         "recall, profile, show-profile, export, plot, pg, gains, summary, about)"},
        {{"pg", "2", "Level=1"},
         "pg 2: unknown key 'Level' (GateOutput, GpibAddress, Master, Enabled, HighLevel, "
         "LowLevel, Complement, LoadImpedance, IntPGOutput)"},
        {{"pg", "1", "Complement=yes"}, "pg 1 Complement: expected 0 or 1, not 'yes'"},
        {{"gains", "show"},
         "gains: expected NAME=CODE with CODE 0 to 3 or Low, Medium, High, Auto, not 'show'"},
        {{"gains", "R1=loud"},
         "gains: expected NAME=CODE with CODE 0 to 3 or Low, Medium, High, Auto, not 'R1=loud'"},
        {{"set", "prf"}, "set prf: missing value"},
        {{"set"}, "set: missing FIELD"},
        {{"set", "colour", "red"},
         "set: unknown field 'colour' (prf, pri, ifbw, width, delay, fixedprf, converter, nopg, "
         "noswgating, pulsed)"},
        {{"step", "nopg", "up"},
         "step: unknown field 'nopg' (prf, pri, ifbw, width ROW, delay ROW)"},
        {{"set", "width", "x", "1us"}, "set width: row must be a whole number from 0, not 'x'"},
        {{"set", "width", "-1", "1us"}, "set width: row must be a whole number from 0, not '-1'"},
        {{"set", "pulsed", "yes"}, "set pulsed: expected on or off, not 'yes'"},
        {{"step", "prf", "sideways"}, "step prf: expected up or down, not 'sideways'"},
        {{"step", "delay", "2"}, "step delay: missing up|down"},
        {{"set", "prf", "1k", "calculate", "show"}, "(parsed)"}};
    for (const auto& [words, error] : cases) {
        std::string got = "(parsed)";
        try {
            parseActions(words);
        } catch (const ActionError& e) {
            got = e.what();
        }
        EXPECT_EQ(got, error);
    }
}

TEST(ConsoleInteraction, PrintsMessagesOnOneLineAndAnswersAsTold) {
    std::ostringstream out;
    ConsoleInteraction no(out, false);
    no.message("No solution found.\r\nFor more information, see the help.", MessageKind::Warning);
    EXPECT_FALSE(no.ask("Overwrite?"));
    EXPECT_EQ(out.str(),
              "message: No solution found. For more information, see the help.\n"
              "question: Overwrite? -> no\n");
    EXPECT_EQ(no.takeMessages().size(), 1u);
    EXPECT_TRUE(no.takeMessages().empty());

    ConsoleInteraction yes(out, true);
    EXPECT_TRUE(yes.ask("Overwrite?"));
    EXPECT_FALSE(yes.chooseOpenFile("*.zpc"));
    yes.setNextFile("a.prn", 2);
    const std::optional<SaveFileChoice> choice = yes.chooseSaveFile("*.zpc");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, "a.prn");
    EXPECT_EQ(choice->filterEntry, 2);
    EXPECT_FALSE(yes.chooseSaveFile("*.zpc")) << "a file choice is used once";
}

}  // namespace
}  // namespace zp::app
