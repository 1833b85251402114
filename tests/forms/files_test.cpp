// Save and Recall of the main window: the exact file, a full round trip, refused files that
// change nothing, older files, failed saves, the overwrite question and cancelling.

#include <filesystem>

#include "form_fixture.h"
#include "forms/main_form_json.h"
#include "golden.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

class Files : public TempFolder {};

TEST_F(Files, ASaveIsTheFixedLayoutLineByLine) {
    Window w(kTwoPortExternal);
    ASSERT_EQ(w.form.VexoEdit_prf.enter(12345), std::nullopt);
    w.form.VexoEdit_width[1].setValue(2.5e-6);
    w.state.SWriteRow(3, {2, 13, kTrue, kUnchecked, 0.1f, -1.25f, kUnchecked, 50, 4});
    w.save(path("a.zpc"));
    Golden g(__FILE__);
    g.lines(readBytes(path("a.zpc")));
    g(w.ui.saveFilters, w.ui.questions, w.ui.messages, w.form.lastFile()->lines);
}

TEST_F(Files, SaveThenRecallOnAFreshWindowRestoresEveryFieldFlagAndEnabling) {
    Golden g(__FILE__);
    for (const char* model : {kTwoPortInternal, kFourPortThreeSources}) {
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
        PulsedModule& m = a.state;
        std::tie(m.ProfileStart, m.ProfileStop, m.ProfileStep, m.ProfileCWFreq) =
            std::tuple(1e-6, 2e-5, 5e-8, 2.5e9);
        std::tie(m.ProfileSrcPort, m.ProfileCoupled, m.ProfileParam, m.ProfileFormat) =
            std::tuple(1, 1, 7, 2);
        a.save(path("a.zpc"));

        Window b(model);
        b.recall(path("a.zpc"));
        // Recalling its own file puts the cells into text form as in b, and changes nothing else.
        a.recall(path("a.zpc"));
        EXPECT_EQ(mainFormJson(b.form), mainFormJson(a.form)) << model;
        std::vector<bool> enabled;  // width and delay of each row
        for (int row = 0; row < b.form.rowCount(); ++row)
            enabled.insert(enabled.end(), {b.form.VexoEdit_width[row].enabled(),
                                           b.form.VexoEdit_delay[row].enabled()});
        g(model, b.form.VexoEdit_prf.value(), b.form.chk_FixedPRF.checked(), enabled,
          b.ui.messages);
        // The recalled table, never edited, goes back out with the texts that were read.
        b.save(path("b.zpc"));
        EXPECT_EQ(readBytes(path("b.zpc")), readBytes(path("a.zpc"))) << model;
    }
}

// Each refusal names its line and what it expected, and changes nothing.
TEST_F(Files, ARefusedRecallChangesNothingAndNamesTheLine) {
    Window w(kTwoPortExternal);
    w.save(path("good.zpc"));
    const std::vector<std::string> good = fileLines(readBytes(path("good.zpc")));
    ASSERT_EQ(w.form.controls().enterText("VexoEdit_prf", "7k"), std::nullopt);
    w.form.VexoEdit_delay[3].setEnabled(false);
    const std::string before = mainFormJson(w.form);
    // "LINE TEXT": the line replaced with the text.
    std::istringstream cases(
        "1 Pulse Rate|2 abc|2 165000001|4 0,99|7 3.3E-09|16 1.01|18 -1|21 4|23 3|24 33|33 0|25 yes|"
        "27 1e39|30 2147483648|31 0.4|67 5|68 Internal gate flags|69 2|70 Yes|72 -1E-09|74 1E-12|"
        "76 2|77 8|78 1.5|79 3|81  ");
    for (std::string c; std::getline(cases, c, '|');) {
        const std::string text = c.substr(c.find(' ') + 1);
        std::vector<std::string> lines = good;
        lines.at(static_cast<std::size_t>(std::stoi(c) - 1)) = text;
        writeBytes(path("bad.zpc"), joinLines(lines));
        w.recall(path("bad.zpc"));
        EXPECT_EQ(mainFormJson(w.form), before) << text;
        EXPECT_FALSE(w.form.lastFile());
    }
    w.recall(path("missing.zpc"));
    EXPECT_EQ(mainFormJson(w.form), before);
    Golden g(__FILE__);
    for (std::string m : w.ui.messages)
        g(m.replace(m.find(folder().string()), folder().string().size(), "DIR"));
    g(w.ui.kinds);
}

TEST_F(Files, AFileWithoutItsLastTwoSectionsRecallsTheRest) {
    Window a(kTwoPortInternal), b(kTwoPortInternal);
    ASSERT_EQ(a.form.controls().enterText("VexoEdit_prf", "20k"), std::nullopt);
    a.save(path("a.zpc"));
    std::vector<std::string> lines = fileLines(readBytes(path("a.zpc")));
    lines.resize(70);  // up to the fixed-PRF flag
    writeBytes(path("old.zpc"), joinLines(lines));
    b.state.ProfileStop = 3e-5;
    b.recall(path("old.zpc"));
    // The last line read ("True") must not reach the targets after it.
    EXPECT_EQ(std::tuple(b.form.VexoEdit_prf.value(), b.state.ProfileStop, b.state.UseInternalPG,
                         b.state.UseInternalMod, b.form.lastFile()->sections, b.ui.messages.size()),
              std::tuple(20000.0, 3e-5, kChecked, kChecked, 7, 0u));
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
    w.save(path("b.zpc"));
    Golden g(__FILE__);
    g(w.form.VexoEdit_prf.value(), w.form.VexoEdit_width[0].value(),
      w.form.VexoEdit_width[4].value(), w.form.VexoEdit_delay[4].value());
    g(w.state.SReadRow(0).highLevel, w.state.UseInternalGates, w.state.UseInternalPG,
      w.state.UseInternalMod);
    g(w.ui.messages, w.ui.kinds, fileLines(readBytes(path("b.zpc")))[26]);
}

TEST_F(Files, OverwriteNoCancelAndAFailedSaveKeepTheOldFile) {
    Window w(kTwoPortExternal);
    w.save(path("a.zpc"));
    const std::string old = readBytes(path("a.zpc"));
    ASSERT_EQ(w.form.controls().enterText("VexoEdit_prf", "7k"), std::nullopt);
    w.ui.answerYes = false;
    w.save(path("a.zpc"));
    const bool saved = w.form.lastFile().has_value();
    const std::string before = mainFormJson(w.form);
    w.click("b_save", std::nullopt);
    w.click("b_recall", std::nullopt);
    EXPECT_EQ(std::tuple(w.ui.questions, saved, mainFormJson(w.form), w.ui.messages.size()),
              std::tuple(std::vector<std::string>{"Do you wish to overwrite the existing file?"},
                         false, before, 0u));

    // A write that fails half-way (the storage tests have the other failures).
    w.ui.answerYes = true;
    {
        FileSizeLimit limit(100);
        w.save(path("a.zpc"));
    }
    EXPECT_EQ(std::tuple(w.ui.messages, w.ui.kinds, readBytes(path("a.zpc")), fileCount()),
              std::tuple(std::vector<std::string>{"Cannot save: cannot write \"" + path("a.zpc") +
                                                  "\": File too large. The existing file is "
                                                  "unchanged."},
                         std::vector{MessageKind::Warning}, old, 1L));
}

}  // namespace
}  // namespace zp::test
