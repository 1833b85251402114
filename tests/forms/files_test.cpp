// Save and Recall of the main window: the exact file, a full round trip, refused files that
// change nothing, older files, failed saves, the overwrite question and cancelling.

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "form_fixture.h"
#include "forms/main_form_json.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

class FileInteraction : public ScriptedInteraction {
  public:
    std::optional<std::string> file;
    bool answer = true;
    std::vector<std::string> questions;
    std::vector<std::string> filters;
    bool ask(const std::string& q) override {
        questions.push_back(q);
        return answer;
    }
    std::optional<std::string> chooseOpenFile(const std::string& f) override {
        filters.push_back(f);
        return file;
    }
    std::optional<SaveFileChoice> chooseSaveFile(const std::string& f) override {
        std::optional<std::string> chosen = chooseOpenFile(f);
        if (!chosen) return std::nullopt;
        return SaveFileChoice{*chosen, 1};
    }
};

// A window of its own, started on one simulated model.
struct Window {
    PulsedModule state;
    ModelBench bench;
    FileInteraction ui;
    MainForm form{state, bench, ui};
    explicit Window(std::string_view model) : bench(model) { form.Form_Load(); }
    void click(const char* button, std::optional<std::string> file) {
        ui.file = std::move(file);
        ASSERT_EQ(form.controls().click(button), std::nullopt);
    }
    void save(const std::string& file) { click("b_save", file); }
    void recall(const std::string& file) { click("b_recall", file); }
};

class Files : public TempFolder {};

TEST_F(Files, ASaveIsTheFixedLayoutLineByLine) {
    Window w(kTwoPortExternal);
    ASSERT_EQ(w.form.VexoEdit_prf.enter(12345), std::nullopt);
    w.form.VexoEdit_width[1].setValue(2.5e-6);
    w.state.SWriteRow(3, {2, 13, kTrue, kUnchecked, 0.1f, -1.25f, kUnchecked, 50, 4});
    w.save(path("a.zpc"));
    // '|' stands for CR LF.
    std::string expected =
        "Pulse Repetition Frequency(Hz)|12340|IF Bandwidth(Hz)|500|Pulse Width Configuration|"
        "1E-06|2.5E-06|1E-06|1E-06|1E-06|Pulse Delay Configuration|0|0|0|0|0|"
        "Rx Gain Config(A,R1,R2,B)|3|3|3|3|Pulse Generator Output Channel Configuration|"
        "1|11|-1|1|5|0|1|10000|1|2|11|0|1|5|0|1|10000|2|1|12|0|1|5|0|1|10000|2|"
        "2|13|-1|0|0.1|-1.25|0|50|4|1|13|0|1|5|0|1|10000|2|"
        "Internal gate and FixedPRF flags|1|True|Pulse profile settings|0|1E-05|1E-07|"
        "10000000000|0|0|0|0|Internal Pulse Generator and Modulator Configuration|0|0|";
    std::replace(expected.begin(), expected.end(), '|', '\n');
    for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2)
        expected.insert(at, "\r");
    EXPECT_EQ(readBytes(path("a.zpc")), expected);
    EXPECT_EQ(fileLines(expected).size(), 82u);
    EXPECT_EQ(w.ui.filters, std::vector<std::string>{"Zentra Pulsed Config (*.zpc)|*.zpc"});
    EXPECT_TRUE(w.ui.questions.empty() && w.ui.messages.empty());
    EXPECT_EQ(w.form.lastFile()->lines, 82);
}

TEST_F(Files, SaveThenRecallOnAFreshWindowRestoresEveryFieldFlagAndEnabling) {
    for (const char* model : {kTwoPortInternal, kFourPortThreeSources}) {
        SCOPED_TRACE(model);
        Window a(model);
        ASSERT_EQ(a.form.controls().enterText("VexoEdit_prf", "12345"), std::nullopt);
        const bool fixedPrf = model != kTwoPortInternal;  // "True" in one file, "False" in one
        ASSERT_EQ(a.form.controls().setChecked("chk_FixedPRF", fixedPrf), std::nullopt);
        a.form.VexoEdit_IFBW.setValue(1000);
        for (int row = 0; row < a.form.rowCount(); ++row) {
            a.form.VexoEdit_width[row].setValue(1.5e-6 * (row + 1));
            a.form.VexoEdit_delay[row].setValue(2.25e-6 * row);
        }
        for (std::size_t i = 0; i < a.state.ReceiverGains.size(); ++i)
            a.state.ReceiverGains[i] = static_cast<std::int16_t>(i % 4);
        const int last = a.form.rowCount() - 1;
        a.state.SWriteRow(last, {2, 32, kFalse, kUnchecked, 2.5f, -0.5f, kUnchecked, 75, 3});
        a.state.UseInternalGates = a.state.UseInternalPG = a.state.UseInternalMod = kUnchecked;
        a.state.ProfileStart = 1e-6;
        a.state.ProfileStop = 2e-5;
        a.state.ProfileStep = 5e-8;
        a.state.ProfileCWFreq = 2.5e9;
        a.state.ProfileSrcPort = a.state.ProfileCoupled = 1;
        a.state.ProfileParam = 7;
        a.state.ProfileFormat = 2;
        a.save(path("a.zpc"));

        Window b(model);
        b.recall(path("a.zpc"));
        // Recalling its own file puts the cells into text form as in b, and changes nothing else.
        a.recall(path("a.zpc"));
        EXPECT_EQ(mainFormJson(b.form), mainFormJson(a.form));
        EXPECT_EQ(b.form.VexoEdit_prf.value(), 12340);
        EXPECT_EQ(b.form.chk_FixedPRF.checked(), fixedPrf);
        for (int row = 0; row < b.form.rowCount(); ++row) {
            EXPECT_EQ(b.form.VexoEdit_width[row].enabled(), row != last);
            EXPECT_EQ(b.form.VexoEdit_delay[row].enabled(), row != last);
        }
        EXPECT_TRUE(b.ui.messages.empty());
        // The recalled table, never edited, goes back out with the texts that were read.
        b.save(path("b.zpc"));
        EXPECT_EQ(readBytes(path("b.zpc")), readBytes(path("a.zpc")));
    }
}

TEST_F(Files, ARefusedRecallChangesNothingAndNamesTheLine) {
    struct Case {
        int line;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {1, "Pulse Rate",
         "expected the title \"Pulse Repetition Frequency(Hz)\", found \"Pulse Rate\""},
        {2, "abc", "the pulse repetition frequency, a number from 0.001 to 165000000 Hz"},
        {2, "165000001", "from 0.001 to 165000000 Hz, found \"165000001\""},
        {4, "0,99", "the IF bandwidth, a number from 1 to 10000 Hz, found \"0,99\""},
        {7, "3.3E-09", "the pulse width of row 1, a number from 3.4E-09 to 1E+18 s"},
        {16, "1.01", "the pulse delay of row 4, a number from 0 to 1 s"},
        {18, "-1", "the gain code of receiver 0, a whole number 0 to 3"},
        {21, "4", "the gain code of receiver 3,"},
        {23, "3", "GateOutput of table row 0, 1 or 2, found \"3\""},
        {24, "33", "GpibAddress of table row 0, a whole number 1 to 32"},
        {33, "0", "GpibAddress of table row 1,"},
        {25, "yes", "Master of table row 0, True, False or a number"},
        {27, "1e39", "HighLevel of table row 0, a single-precision number of volts"},
        {30, "2147483648",
         "LoadImpedance of table row 0, a whole number -2147483648 to 2147483647"},
        {31, "0.4", "IntPGOutput of table row 0, a whole number 1 to 4"},
        {67, "5", "IntPGOutput of table row 4,"},
        {68, "Internal gate flags", "expected the title \"Internal gate and FixedPRF flags\""},
        {69, "2", "UseInternalGates, 0 or 1"},
        {70, "Yes", "FixedPRF, True, False or a number"},
        {72, "-1E-09", "the profile start, a number of at least 0 s"},
        {74, "1E-12", "the profile step, a number of at least 1E-11 s"},
        {76, "2", "the profile source port, 0 or 1"},
        {77, "8", "the profile parameter, a whole number 0 to 7"},
        {78, "1.5", "the profile coupling, 0 or 1"},
        {79, "3", "the profile data format, a whole number 0 to 2"},
        {81, " ", "UseInternalPG, 0 or 1, found an empty line"},
    };
    Window w(kTwoPortExternal);
    w.save(path("good.zpc"));
    const std::vector<std::string> good = fileLines(readBytes(path("good.zpc")));
    ASSERT_EQ(w.form.controls().enterText("VexoEdit_prf", "7k"), std::nullopt);
    w.form.VexoEdit_delay[3].setEnabled(false);
    const std::string before = mainFormJson(w.form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> lines = good;
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        writeBytes(path("bad.zpc"), joinLines(lines));
        w.ui.messages.clear();
        w.recall(path("bad.zpc"));
        ASSERT_EQ(w.ui.messages.size(), 1u);
        const std::string& m = w.ui.messages[0];
        const std::string head =
            "Cannot recall \"" + path("bad.zpc") + "\": line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(m.rfind(head, 0), 0u) << m;
        EXPECT_NE(m.find(c.expected), std::string::npos) << m;
        EXPECT_TRUE(m.ends_with(". Nothing was changed.")) << m;
        EXPECT_EQ(w.ui.kinds.back(), MessageKind::Warning);
        EXPECT_EQ(mainFormJson(w.form), before);
        EXPECT_FALSE(w.form.lastFile());
    }
    w.ui.messages.clear();
    w.recall(path("missing.zpc"));
    EXPECT_EQ(w.ui.messages,
              std::vector<std::string>{"Cannot recall: cannot open \"" + path("missing.zpc") +
                                       "\": No such file or directory. Nothing "
                                       "was changed."});
    EXPECT_EQ(mainFormJson(w.form), before);
}

TEST_F(Files, AFileWithoutItsLastTwoSectionsRecallsTheRest) {
    Window a(kTwoPortInternal);
    ASSERT_EQ(a.form.controls().enterText("VexoEdit_prf", "20k"), std::nullopt);
    a.save(path("a.zpc"));
    std::vector<std::string> lines = fileLines(readBytes(path("a.zpc")));
    lines.resize(70);  // up to the fixed-PRF flag
    writeBytes(path("old.zpc"), joinLines(lines));

    Window b(kTwoPortInternal);
    b.state.ProfileStop = 3e-5;
    b.recall(path("old.zpc"));
    EXPECT_EQ(b.form.VexoEdit_prf.value(), 20000);
    EXPECT_EQ(b.state.ProfileStop, 3e-5);
    // The last line read ("True") must not reach the targets after it.
    EXPECT_EQ(b.state.UseInternalPG, kChecked);
    EXPECT_EQ(b.state.UseInternalMod, kChecked);
    EXPECT_EQ(b.form.lastFile()->sections, 7);
    EXPECT_TRUE(b.ui.messages.empty());
}

TEST_F(Files, RecallReadsCommasNormalisesAndReadsLackingHardwareAsUnused) {
    Window w(kUnlisted);  // internal IF gates, no internal generators or modulators
    w.save(path("a.zpc"));
    std::vector<std::string> lines = fileLines(readBytes(path("a.zpc")));
    lines[1] = "12345,6";
    lines[5] = "1,23456E-06";
    lines[9] = lines[15] = "3,33333E-06";  // the last row's width and delay
    lines[26] = "4,5";
    lines[68] = lines[80] = lines[81] = "1";
    writeBytes(path("a.zpc"), joinLines(lines));

    w.recall(path("a.zpc"));
    EXPECT_EQ(w.form.VexoEdit_prf.value(), 12340);
    EXPECT_EQ(w.form.VexoEdit_width[0].value(), 1.234e-6);
    EXPECT_EQ(w.form.VexoEdit_width[4].value(), 3.333e-6);
    EXPECT_EQ(w.form.VexoEdit_delay[4].value(), 3.333e-6);
    EXPECT_EQ(w.state.SReadRow(0).highLevel, 4.5f);
    EXPECT_EQ(w.state.UseInternalGates, kChecked);
    EXPECT_EQ(w.state.UseInternalPG + w.state.UseInternalMod, 0);
    EXPECT_EQ(w.ui.messages,
              std::vector<std::string>{"This analyzer has no internal pulse generators or internal "
                                       "modulators: the file's setting to use them was read as 0 "
                                       "(not used)."});
    EXPECT_EQ(w.ui.kinds, std::vector<MessageKind>{MessageKind::Information});
    w.save(path("b.zpc"));
    EXPECT_EQ(fileLines(readBytes(path("b.zpc")))[26], "4.5");
}

TEST_F(Files, OverwriteNoCancelAndAFailedSaveKeepTheOldFile) {
    Window w(kTwoPortExternal);
    w.save(path("a.zpc"));
    const std::string old = readBytes(path("a.zpc"));
    ASSERT_EQ(w.form.controls().enterText("VexoEdit_prf", "7k"), std::nullopt);

    w.ui.answer = false;
    w.save(path("a.zpc"));
    EXPECT_EQ(w.ui.questions,
              std::vector<std::string>{"Do you wish to overwrite the existing file?"});
    EXPECT_EQ(readBytes(path("a.zpc")), old);
    EXPECT_FALSE(w.form.lastFile());

    const std::string before = mainFormJson(w.form);
    w.click("b_save", std::nullopt);
    w.click("b_recall", std::nullopt);
    EXPECT_EQ(mainFormJson(w.form), before);
    EXPECT_EQ(w.ui.questions.size(), 1u);
    EXPECT_TRUE(w.ui.messages.empty());
    EXPECT_EQ(fileCount(), 1);

    // A write that fails half-way (any user), and a read-only folder (not for root).
    w.ui.answer = true;
    {
        FileSizeLimit limit(100);
        w.save(path("a.zpc"));
    }
    if (::geteuid() != 0) {
        std::filesystem::permissions(folder(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        w.save(path("a.zpc"));
    }
    const std::vector<std::string> expected = {
        "Cannot save: cannot write \"" + path("a.zpc") +
            "\": File too large. The existing file is unchanged.",
        "Cannot save: cannot create a temporary file beside \"" + path("a.zpc") +
            "\": Permission denied. The existing file is unchanged."};
    EXPECT_EQ(w.ui.messages,
              std::vector(expected.begin(), expected.begin() + w.ui.messages.size()));
    EXPECT_EQ(w.ui.messages.size(), ::geteuid() == 0 ? 1u : 2u);
    EXPECT_EQ(w.ui.kinds.back(), MessageKind::Warning);
    EXPECT_EQ(readBytes(path("a.zpc")), old);
    EXPECT_EQ(fileCount(), 1);
}

}  // namespace
}  // namespace zp::test
