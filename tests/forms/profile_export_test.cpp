// Save Data of the profile window on the simulated bench: the dialog's filter, the format chosen
// by its entry, the overwrite question, the header's model and parameter, what a failure says, and
// when the button is refused.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>

#include "profile_fixture.h"
#include "storage/profile_export.h"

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
    std::string path(const char* name) const { return (folder / name).string(); }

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
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
             at = end + 2)
            out.push_back(text.substr(at, end - at));
        return out;
    }
};

TEST_F(ProfileExportWindow, TheMeasuredParameterAndAxisWhateverWasSelectedSince) {
    measureSmall(kTwoPortExternal);
    const std::string model = bench.connectAnalyzer()->modelText();
    ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);  // S21, after the measurement
    save(path("a.s1p"), 1);
    EXPECT_EQ(ui.saveFilters,
              std::vector<std::string>{"Touchstone Format (*.s1p)|*.s1p|Comma Delimited "
                                       "(*.prn)|*.prn|Citifile Format (*.cti)|*.cti"});
    EXPECT_TRUE(ui.messages.empty());
    const std::vector<std::string> s1p = lines(read(path("a.s1p")));
    ASSERT_EQ(s1p.size(), 5u + 11u + 1u);
    EXPECT_EQ(s1p[0], "!" + model);
    EXPECT_TRUE(std::regex_match(
        s1p[1], std::regex("!Date: [A-Z][a-z]+day, [A-Z][a-z]+ [1-9][0-9]?, 20[0-9][0-9] "
                           "([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]")))
        << s1p[1];
    EXPECT_EQ(s1p[3], "!S1P File: Measurement Channel: B");
    EXPECT_EQ(s1p[5].substr(0, 15), "0.000000e+000  ");
    EXPECT_EQ(s1p[15].substr(0, 15), "1.000000e-006  ");
    EXPECT_EQ(s1p[16], "");
    ASSERT_TRUE(profile->lastExport());
    EXPECT_EQ(profile->lastExport()->format, "s1p");
    EXPECT_EQ(profile->lastExport()->points, 11u);
}

TEST_F(ProfileExportWindow, TheFilterEntryChoosesTheFormat) {
    measureSmall(kTwoPortExternal);
    const std::pair<int, std::string> cases[] = {
        {2, "\"Pulse Profile\",\""}, {3, "CITIFILE A.01.01\r\n!"}, {1, "!"}};
    for (const auto& [entry, start] : cases) {
        const std::string file = path("f") + std::to_string(entry) + ".dat";
        save(file, entry);
        EXPECT_EQ(read(file).substr(0, start.size()), start) << entry;
    }
    save(path("x.dat"), 4);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Cannot save the profile data: filter entry 4 "
                                                    "is none of Touchstone (1), comma-delimited "
                                                    "(2) or CITIfile (3)."});
    EXPECT_FALSE(std::filesystem::exists(path("x.dat")));
}

TEST_F(ProfileExportWindow, AnExistingFileIsReplacedOnlyOnYes) {
    measureSmall(kTwoPortExternal);
    std::ofstream(path("a.prn")) << "kept";
    save(path("a.prn"), 2);
    EXPECT_EQ(ui.questions,
              std::vector<std::string>{"Do you wish to overwrite the existing file?"});
    EXPECT_EQ(read(path("a.prn")), "kept");
    EXPECT_FALSE(profile->lastExport());
    ui.answerYes = true;
    save(path("a.prn"), 2);
    EXPECT_EQ(lines(read(path("a.prn"))).size(), 2u + 11u + 1u);
    EXPECT_EQ(ui.questions.size(), 2u);
}

TEST_F(ProfileExportWindow, FailuresAreToldAndAnUnreachableAnalyzerLeavesTheModelEmpty) {
    measureSmall(kTwoPortExternal);
    bench.unreachable = true;
    save(path("a.cti"), 3);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0],
              "Cannot read the analyzer's model for the file header: The analyzer cannot be "
              "reached. The model line is left empty.");
    EXPECT_EQ(lines(read(path("a.cti")))[1], "!");

    save(path("no-such-folder/a.cti"), 3);
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[2].rfind("Cannot save the profile data: ", 0), 0u) << ui.messages[2];
    EXPECT_NE(ui.messages[2].find("no-such-folder/a.cti"), std::string::npos) << ui.messages[2];
    EXPECT_FALSE(profile->lastExport());
}

TEST_F(ProfileExportWindow, EditedTimeFieldsDisableSaveDataUntilTheNextMeasurement) {
    const std::pair<const char*, const char*> edits[] = {
        {"VexoEdit_stop", "2us"}, {"VexoEdit_start", "100ns"}, {"VexoEdit_step", "50ns"}};
    for (const auto& [field, text] : edits) {
        measureSmall(kTwoPortExternal);
        ASSERT_EQ(controls().enterText(field, text), std::nullopt);
        EXPECT_FALSE(profile->b_save.enabled) << field;
        ui.saveFile = SaveFileChoice{path("a.s1p"), 1};
        EXPECT_NE(controls().click("b_save"), std::nullopt) << field;
        EXPECT_TRUE(ui.saveFilters.empty()) << field;
        ASSERT_EQ(controls().click("b_meas"), std::nullopt);
        EXPECT_TRUE(profile->b_save.enabled) << field;
        ui.saveFile.reset();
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
