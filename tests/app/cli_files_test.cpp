// The save and recall actions: echoes, the overwrite answer from --yes, refusals as failures.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "common/cli_actions.h"
#include "common/console_interaction.h"
#include "sim/sim_bench.h"
#include "storage/temp_folder.h"

namespace zp::app {
namespace {

class CliFiles : public test::TempFolder {
  protected:
    // A fresh program run on a model, answering questions as --yes would or not.
    int run(const std::string& model, bool yes, const std::vector<std::string>& words) {
        out_.str("");
        err_.str("");
        PulsedModule state;
        sim::SimBench bench(model);
        ConsoleInteraction ui(out_, yes);
        MainForm form(state, bench, ui);
        form.Form_Load();
        ActionContext ctx{form, ui, out_, nullptr, false};
        return runActions(parseActions(words), ctx, err_);
    }
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(CliFiles, SaveAsksBeforeOverwritingAndRecallReportsWhatItRead) {
    const std::string file = path("a.zpc");
    ASSERT_EQ(run("kt622", false, {"set", "prf", "7k", "save", file}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "set prf 7k -> 7000 Hz\nsave " + file + " -> 82 lines\n");
    const std::string saved = test::readBytes(file);

    EXPECT_EQ(run("kt622", false, {"save", file}), 1);
    EXPECT_EQ(out_.str(), "question: Do you wish to overwrite the existing file? -> no\n");
    EXPECT_EQ(err_.str(), "zentra-pulse-cli: save " + file +
                              ": the existing file was kept (--yes overwrites it)\n");
    EXPECT_EQ(test::readBytes(file), saved);

    // The file uses internal generators this analyzer lacks: told, but no failure.
    ASSERT_EQ(run("kt611", true, {"recall", file, "save", file}), 0) << err_.str();
    EXPECT_EQ(out_.str(),
              "message: This analyzer has no internal pulse generators or internal modulators: "
              "the file's setting to use them was read as 0 (not used).\nrecall " +
                  file + " -> 82 lines\nquestion: Do you wish to overwrite the existing file? -> " +
                  "yes\nsave " + file + " -> 82 lines\n");

    std::vector<std::string> lines = test::fileLines(saved);
    lines.resize(79);
    test::writeBytes(file, test::joinLines(lines));
    ASSERT_EQ(run("kt622", false, {"recall", file}), 0) << err_.str();
    EXPECT_EQ(out_.str(),
              "recall " + file + " -> 79 lines, 8 of 9 sections (the rest kept its values)\n");

    test::writeBytes(file, "junk\r\n");
    EXPECT_EQ(run("kt622", false, {"recall", file}), 1);
    EXPECT_EQ(err_.str(), "zentra-pulse-cli: recall " + file + ": Cannot recall \"" + file +
                              "\": line 1: expected the title \"Pulse Repetition Frequency(Hz)\", "
                              "found \"junk\". Nothing was changed.\n");
}

}  // namespace
}  // namespace zp::app
