// The plot action: its file name, the profile it needs and the picture it writes.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <sstream>

#include "common/cli_actions.h"
#include "common/console_interaction.h"
#include "core/pulsed_module.h"
#include "sim/sim_bench.h"

namespace zp::app {
namespace {

struct Outcome {
    int status = 0;
    std::string out, err;
};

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
    EXPECT_EQ(parseError({"plot", "a.png", "plot", "b.png"}), "(parsed)");
}

TEST(PlotAction, NeedsAMeasuredProfile) {
    const auto file = std::filesystem::temp_directory_path() / "zp_plot_none.png";
    std::filesystem::remove(file);
    const Outcome r = run({"plot", file.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zentra-pulse-cli: plot " + file.string() +
                         ": no profile has been measured (run the profile action first)\n");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PlotAction, DrawsTheMeasuredProfileInGreen) {
    const auto file = std::filesystem::temp_directory_path() / "zp_plot_measured.png";
    std::filesystem::remove(file);
    const Outcome r = run({"calculate", "apply", "profile", "stop", "2us", "plot", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nplot -> " + file.string() + ", 21 points\n"), std::string::npos)
        << r.out;
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_EQ(image.size(), QSize(800, 450));
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) green += image.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_GT(green, 100);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace zp::app
