// The command line's actions in-process on the simulated bench: echo lines, failures and their
// one-line reasons (expected/cli_actions.txt), lost output.

#include <gtest/gtest.h>

#include <sstream>

#include "cli_fixture.h"
#include "instruments/instrument_error.h"

namespace zp::app {
namespace {

using namespace clitest;

TEST(CliActions, EchoAndFailureLinesAreThoseOfTheTranscript) {
    playTranscript("cli_actions.txt");
    // Lost output ends the run even with --keep-going, after the action that lost it.
    BenchOptions keepGoing;
    keepGoing.keepGoing = true;
    Session s(keepGoing);
    s.out.setstate(std::ios::badbit);
    EXPECT_EQ(s.run({"set", "ifbw", "1k", "set", "ifbw", "3k"}), 1);
    EXPECT_EQ(s.err.str(), "zentra-pulse-cli: set ifbw 1k: cannot write the output\n");
    EXPECT_EQ(s.form->VexoEdit_IFBW.value(), 1000.0);

    // The help file the analyzer names, without its quotes; an analyzer error's text on one line.
    Session t;
    ASSERT_EQ(t.run({"help"}), 0) << t.err.str();
    EXPECT_NE(t.out.str().find("zentra-pulse.html (topic 1114)\n"), std::string::npos);
    EXPECT_EQ(t.out.str().find('"'), std::string::npos) << t.out.str();
    const Action failing{"boom", [](ActionContext&) -> std::string {
                             throw InstrumentError(-200, "-200 Execution\r\nerror\n");
                         }};
    ActionContext ctx{*t.form, t.ui, t.out};
    EXPECT_EQ(runActions({failing}, ctx, t.err), 1);
    EXPECT_EQ(t.err.str(), "zentra-pulse-cli: boom: analyzer error: -200 Execution error\n");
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
