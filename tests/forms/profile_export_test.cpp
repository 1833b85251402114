// Save Data of the profile window on the simulated bench: the dialog's filter, the format chosen
// by its entry, the overwrite question, the header's model and parameter, what a failure says, and
// when the button is refused.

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

    // 0 to 1 us by 100 ns: 11 points, parameter B.
    void measureSmall(std::string_view model) {
        open(model);
        for (const auto& [name, text] :
             {std::pair{"VexoEdit_stop", "1us"}, {"VexoEdit_step", "100ns"}})
            ASSERT_EQ(controls().enterText(name, text), std::nullopt);
        ASSERT_EQ(controls().select("cmb_param", 1), std::nullopt);
        ASSERT_EQ(controls().click("b_meas"), std::nullopt);
        ASSERT_TRUE(profile->b_save.enabled);
    }
    void save(const std::string& file, int entry) {
        ui.saveFile = SaveFileChoice{file, entry};
        ASSERT_EQ(controls().click("b_save"), std::nullopt);
    }
};

// The measured parameter and axis, whatever was selected since; the filter entry chooses the
// format, an unknown entry writes nothing; an existing file is replaced only on Yes.
TEST_F(ProfileExportWindow, TheMeasuredParameterTheFormatsAndTheOverwriteQuestion) {
    Golden g(__FILE__);
    measureSmall(kTwoPortExternal);
    const std::string model = bench.connectAnalyzer()->modelText();
    ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);  // S21, after the measurement
    for (const int entry : {1, 2, 3, 4}) {
        save(path("f" + std::to_string(entry)), entry);
        std::vector<std::string> lines = fileLines(readBytes(path("f" + std::to_string(entry))));
        const auto date = std::ranges::find_if(
            lines, [](const std::string& l) { return l.find("Date: ") != std::string::npos; });
        if (date != lines.end()) {
            EXPECT_TRUE(std::regex_search(
                *date, std::regex("Date: [A-Z][a-z]+day, [A-Z][a-z]+ [1-9][0-9]?, 20[0-9][0-9] "
                                  "([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]")))
                << *date;
            date->clear();
        }
        for (std::string& line : lines) line = line == "!" + model ? "!(model)" : line;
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
}

TEST_F(ProfileExportWindow, FailuresAreToldAndAnUnreachableAnalyzerLeavesTheModelEmpty) {
    Golden g(__FILE__);
    measureSmall(kTwoPortExternal);
    bench.unreachable = true;
    save(path("a.cti"), 3);
    g(fileLines(readBytes(path("a.cti")))[1]);
    save(path("no-such-folder/a.cti"), 3);
    for (std::string m : ui.messages) {
        const std::size_t at = m.find(folder.string());
        g(at == std::string::npos ? m : m.replace(at, folder.string().size(), "DIR"));
    }
    g(profile->lastExport().has_value());
}

TEST_F(ProfileExportWindow, EditedTimeFieldsDisableSaveDataUntilTheNextMeasurement) {
    for (const auto& [field, text] : {std::pair{"VexoEdit_stop", "2us"},
                                      {"VexoEdit_start", "100ns"},
                                      {"VexoEdit_step", "50ns"}}) {
        measureSmall(kTwoPortExternal);
        ASSERT_EQ(controls().enterText(field, text), std::nullopt);
        EXPECT_FALSE(profile->b_save.enabled) << field;
        ui.saveFile = SaveFileChoice{path("a.s1p"), 1};
        EXPECT_NE(controls().click("b_save"), std::nullopt) << field;
        EXPECT_TRUE(ui.saveFilters.empty()) << field;
        ASSERT_EQ(controls().click("b_meas"), std::nullopt);
        EXPECT_TRUE(profile->b_save.enabled) << field;
    }
}

TEST_F(ProfileExportWindow, NothingDuringAContinuousInternalSweep) {
    load(kTwoPortInternal);
    reopen();
    ASSERT_EQ(controls().enterText("VexoEdit_stop", "1us"), std::nullopt);
    ASSERT_EQ(controls().setChecked("chk_Mode", true), std::nullopt);  // Continuous Sweep
    bool enabledWhileRunning = false;
    ui.onProcessEvents = [&] {
        if (profile->completedSweeps() == 1) {
            enabledWhileRunning = profile->b_save.enabled;
            ui.saveFile = SaveFileChoice{path("a.s1p"), 1};
            EXPECT_EQ(controls().click("b_save"), std::nullopt);
        }
        if (profile->completedSweeps() == 2) {
            EXPECT_EQ(controls().click("b_meas"), std::nullopt);
        }
    };
    ASSERT_EQ(controls().click("b_meas"), std::nullopt);
    EXPECT_TRUE(enabledWhileRunning);
    EXPECT_TRUE(ui.saveFilters.empty());
    EXPECT_FALSE(std::filesystem::exists(path("a.s1p")));
    save(path("a.s1p"), 1);
    EXPECT_TRUE(std::filesystem::exists(path("a.s1p")));
}

}  // namespace
}  // namespace zp::test
