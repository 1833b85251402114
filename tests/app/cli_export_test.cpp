// The export action: the format word, the echo, the overwrite answer and what refuses it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "common/cli_actions.h"
#include "common/console_interaction.h"
#include "core/pulsed_module.h"
#include "sim/sim_bench.h"

namespace zp::app {
namespace {

// Each test gets a simulated kt622 bench, a loaded main window and a console that answers no, with
// printed text caught in out_ and err_.
class CliExport : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        bench_ = std::make_unique<sim::SimBench>("kt622");
        // pulsedModule() is shared between tests, so it is reset before the window is built on it.
        pulsedModule() = PulsedModule{};
        form_ = std::make_unique<MainForm>(pulsedModule(), *bench_, ui_);
        form_->Form_Load();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    int run(const std::vector<std::string>& words) {
        out_.str("");
        err_.str("");
        // Keep-going is off here, as in a Session built from default options.
        ActionContext ctx{*form_, ui_, out_, nullptr, false};
        return runActions(parseActions(words), ctx, err_);
    }
    std::string file(const char* name) const { return (folder_ / name).string(); }
    std::string lastLine() const {
        const std::string all = out_.str();
        const std::size_t end = all.rfind('\n');
        // For "a\nb\n": end = 3, the previous newline is at 1, so the result is "b"; with one line
        // "b\n" the npos + 1 wraps to 0 and it is still "b".
        return all.substr(all.rfind('\n', end - 1) + 1, end - all.rfind('\n', end - 1) - 1);
    }

    // A random suffix keeps runs from sharing a folder.
    std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                    ("zp-cli-export-" + std::to_string(std::random_device{}()));
    std::ostringstream out_;
    std::ostringstream err_;
    // Constructed with false, the console answers every question no.
    ConsoleInteraction ui_{out_, false};
    std::unique_ptr<sim::SimBench> bench_;
    std::unique_ptr<MainForm> form_;
};

TEST_F(CliExport, WritesTheChosenFormatAndKeepsAnExistingFileWithoutYes) {
    const std::string prn = file("a.prn");
    ASSERT_EQ(run({"calculate", "apply", "profile", "stop", "1us", "export", "prn", prn}), 0)
        << err_.str();
    EXPECT_EQ(lastLine(), "export prn " + prn + " -> 11 points");
    std::ifstream in(prn);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("\"Pulse Profile\",", 0), 0u) << first;

    // The same file again: the console answers no to overwriting, so the file is kept and the run
    // ends with status 1.
    EXPECT_EQ(run({"calculate", "apply", "profile", "stop", "1us", "export", "cti", prn}), 1);
    EXPECT_EQ(lastLine(), "question: Do you wish to overwrite the existing file? -> no");
    EXPECT_EQ(err_.str(), "zentra-pulse-cli: export cti " + prn +
                              ": the existing file was kept (--yes overwrites it)\n");
}

TEST_F(CliExport, RefusedWordsAndAnExportWithoutAProfile) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"export", "csv", "a.csv"}, "export: FORMAT must be s1p, prn or cti, not 'csv'"},
        {{"export", "S1P", "a"}, "export: FORMAT must be s1p, prn or cti, not 'S1P'"},
        {{"export"}, "export: missing FORMAT"},
        {{"export", "s1p"}, "export s1p: missing FILE"},
    };
    for (const auto& [words, reason] : cases) {
        try {
            parseActions(words);
            ADD_FAILURE() << reason;
        } catch (const ActionError& e) {
            EXPECT_EQ(std::string(e.what()), reason);
        }
    }
    // The window is fresh, no profile action has run, so there is nothing to export.
    EXPECT_EQ(run({"export", "s1p", file("a.s1p")}), 1);
    EXPECT_EQ(err_.str(), "zentra-pulse-cli: export s1p " + file("a.s1p") +
                              ": no profile has been measured (run the profile action first)\n");
}

}  // namespace
}  // namespace zp::app
