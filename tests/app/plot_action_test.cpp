// The plot action: its file name, the profile it needs and the picture it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/cli_actions.h"
#include "common/console_interaction.h"
#include "core/pulsed_module.h"
#include "sim/sim_bench.h"

namespace zp::app {
namespace {

// Outcome: the status that runActions returns, plus the text written to the output stream and to
// the error stream.
struct Outcome {
    int status = 0;
    std::string out, err;
};

// run: builds a fresh "kt622" simulated bench, a console writing to a string stream and a main
// form loaded before any action. Each call therefore starts from start-up state, with no measured
// profile. An ActionError from parseActions is not caught here and leaves the call.
Outcome run(const std::vector<std::string>& words) {
    sim::SimBench bench("kt622");
    std::ostringstream out, err;
    ConsoleInteraction ui(out, false);
    MainForm form(pulsedModule(), bench, ui);
    form.Form_Load();
    ActionContext ctx{form, ui, out, nullptr, false};
    Outcome r;
    r.status = runActions(parseActions(words), ctx, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// parseError: returns "(parsed)" when the words parse, so a test can tell acceptance apart from
// any refusal message.
std::string parseError(const std::vector<std::string>& words) {
    try {
        parseActions(words);
    } catch (const ActionError& e) {
        return e.what();
    }
    return "(parsed)";
}

TEST(PlotAction, WantsAPngName) {
    EXPECT_EQ(parseError({"plot"}), "plot: missing FILE.png");
    EXPECT_EQ(parseError({"plot", "out.jpg"}),
              "plot: FILE must be a name ending in .png, not 'out.jpg'");
    EXPECT_EQ(parseError({"plot", ".png"}), "plot: FILE must be a name ending in .png, not '.png'");
    // Two plot actions on one command line parse, so repeating an action is not refused.
    EXPECT_EQ(parseError({"plot", "a.png", "plot", "b.png"}), "(parsed)");
}

TEST(PlotAction, NeedsAMeasuredProfile) {
    const auto file = std::filesystem::temp_directory_path() / "zp_plot_none.png";
    // Removing the file first means the final exists check shows that the failed plot wrote
    // nothing.
    std::filesystem::remove(file);
    const Outcome r = run({"plot", file.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zentra-pulse-cli: plot " + file.string() +
                         ": no profile has been measured (run the profile action first)\n");
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace zp::app
