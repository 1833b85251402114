// Save Data of the profile window on the simulated bench: the dialog's filter, the format chosen
// by its entry, the overwrite question, the header's model and parameter, what a failure says, and
// when the button is refused (while a sweep runs: profile_sweep_test).

#include <filesystem>
#include <random>
#include <regex>

#include "profile_fixture.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

class ProfileExportWindow : public ProfileTest {
  protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("zp-export-" + std::to_string(std::random_device{}()));
    void SetUp() override {
        ProfileTest::SetUp();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    void save(const std::string& file, int entry) {
        ui.saveFile = SaveFileChoice{file, entry};
        click("b_save");
    }
};

// The measured parameter and axis, whatever was selected since; the filter entry chooses the
// format, an unknown entry writes nothing; an existing file is replaced only on Yes.
TEST_F(ProfileExportWindow, FormatsOverwriteFailuresAndRefusals) {
    Golden g(__FILE__);
    openSmall(kTwoPortExternal);
    ASSERT_EQ(controls().select("cmb_param", 1), std::nullopt);  // B
    click("b_meas");
    const std::string model = bench.connectAnalyzer()->modelText();
    const std::regex date(
        "[A-Z][a-z]+day, [A-Z][a-z]+ [1-9][0-9]?, 20[0-9][0-9] "
        "([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]");
    ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);  // S21, after the measurement
    for (const int entry : {1, 2, 3, 4}) {
        save(path("f" + std::to_string(entry)), entry);
        std::vector<std::string> lines = fileLines(readBytes(path("f" + std::to_string(entry))));
        for (std::string& line : lines)
            line = line == "!" + model ? "!(model)" : std::regex_replace(line, date, "(date)");
        g(entry, lines.size(), profile->lastExport() ? profile->lastExport()->format : "-");
        g.lines(lines);
    }
    g(ui.saveFilters.front(), ui.messages);
    writeBytes(path("f1"), "kept");
    save(path("f1"), 1);
    g(ui.questions, readBytes(path("f1")), profile->lastExport().has_value());
    ui.answerYes = true;
    save(path("f1"), 1);
    g(ui.questions.size(), fileLines(readBytes(path("f1"))).size());

    // An unreachable analyzer leaves the model line empty; a failed write is told.
    bench.unreachable = true;
    save(path("a.cti"), 3);
    g(fileLines(readBytes(path("a.cti")))[1]);
    save(path("no-such-folder/a.cti"), 3);
    for (std::string m : ui.messages) {
        const std::size_t at = m.find(folder.string());
        g(at == std::string::npos ? m : m.replace(at, folder.string().size(), "DIR"));
    }
    g(profile->lastExport().has_value());
    bench.unreachable = false;

    // An edited time field refuses it, without its dialog, until the next measurement.
    for (const auto& [field, text] : {std::pair{"VexoEdit_stop", "2us"},
                                      {"VexoEdit_start", "100ns"},
                                      {"VexoEdit_step", "50ns"}}) {
        enter(field, text);
        g(field, profile->b_save.enabled, controls().click("b_save"), ui.saveFilters.size());
        click("b_meas");
        g(profile->b_save.enabled);
    }
}

}  // namespace
}  // namespace zp::test
