// The pulse generator dialog: what each opening shows, that opening changes nothing stored, what
// OK writes, the shared-output levels and the master check.

#include "form_fixture.h"
#include "forms/config_pg_form.h"
#include "forms/main_form_json.h"

namespace zp::test {
namespace {

// Each opening writes the two internal-use flags into the shared state before the dialog is built,
// so Form_Load reads them.
class ConfigPG : public FormTest {
  protected:
    std::unique_ptr<ConfigPGForm> open(Check16 gates, Check16 pg) {
        state.UseInternalGates = gates;
        state.UseInternalPG = pg;
        auto d = std::make_unique<ConfigPGForm>(form);
        d->Form_Load();
        return d;
    }
    // An ASSERT here returns only from this helper; the calling test goes on after a refused
    // click.
    void press(ConfigPGForm& d, const char* button) {
        ASSERT_EQ(d.controls().click(button), std::nullopt);
    }
};

TEST_F(ConfigPG, OpeningShowsTheRulesAndNeitherCancelNorOkChangesAnythingStored) {
    Golden g(__FILE__);
    for (const char* model : {kTwoPortExternal, kTwoPortInternal, kFourPortThreeSources}) {
        load(model);
        for (const Check16 gates : {kUnchecked, kChecked}) {
            for (const Check16 pg : {kUnchecked, kChecked}) {
                // The skip test compares pointers, which works because model takes its value from
                // the same constants.
                if (model == kTwoPortExternal && pg) continue;  // it has no internal generators
                g(model, "gates", gates, "pg", pg);
                // Records what a freshly loaded dialog shows for each model and flag pair.
                g.lines(shown(
                    open(gates, pg)->controls(),
                    {"lbl_gate", "VexoEdit_PGOutput", "VexoEdit_GateGPIB", "VexoEdit_GateOutput",
                     "op_master", "chk_enabled", "VexoEdit_High", "VexoEdit_Low", "VexoEdit_Imp",
                     "chk_compl", "chk_IntPG", "chk_IntGates", "chk_IntMod"}));
                for (const char* button : {"b_CancelButton", "b_OKButton"}) {
                    // A new dialog for each button means Cancel and OK each start from a
                    // just-loaded dialog. The snapshot is taken after loading, so only the button
                    // press is judged.
                    auto d = open(gates, pg);
                    const std::string before = mainFormJson(form);
                    press(*d, button);
                    EXPECT_EQ(mainFormJson(form), before) << model << gates << pg << button;
                }
            }
        }
    }
    // Messages from all openings are recorded once, at the end.
    g(ui.messages);
}

TEST_F(ConfigPG, OkFromTheMenuWritesOnlyTheEditedRowsRoundedHalfToEven) {
    // Kept to prove, cell by cell, that rows 0 and 1 are untouched.
    const PGTable before = state.Table;
    // Runs when the menu shows the dialog modally; a failed ASSERT ends only this lambda.
    ui.onShowModal = [](FormModel& m) {
        ControlRegistry& c = m.controls();
        // The gate rows get their stored levels back, so they are not written.
        ASSERT_EQ(c.setChecked("chk_IntGates", false), std::nullopt);
        for (const auto& [name, text] :
             std::vector<std::pair<std::string, std::string>>{{"VexoEdit_GateGPIB(4)", "12"},
                                                              {"VexoEdit_GateOutput(4)", "1"},
                                                              {"VexoEdit_High(2)", "2.345"},
                                                              {"VexoEdit_Imp(2)", "50.5"}})
            ASSERT_EQ(c.enterText(name, text), std::nullopt) << name;
        ASSERT_EQ(c.setChecked("chk_enabled(3)", false), std::nullopt);
        // Unchecking row 3 disables its impedance field, so the entry is refused with that reason.
        ASSERT_EQ(c.enterText("VexoEdit_Imp(3)", "1k"), "VexoEdit_Imp(3) is disabled");
        ASSERT_EQ(c.click("b_OKButton"), std::nullopt);
    };
    ASSERT_EQ(form.controls().click("m_ConfigPG"), std::nullopt);
    // Row 4 now names row 2's generator output, so it follows the levels; row 3 shares the
    // address only.
    EXPECT_EQ(state.SReadRow(2), (PGRow{1, 12, kFalse, 1, 2.345f, 0, 1, 50, 2}));
    EXPECT_EQ(state.SReadRow(3), (PGRow{2, 12, kFalse, 0, 5, 0, 1, 10000, 2}));
    EXPECT_EQ(state.SReadRow(4), (PGRow{1, 12, kFalse, 1, 2.345f, 0, 1, 50, 2}));
    for (int row : {0, 1})
        for (int col = 0; col < PGColumnCount; ++col)
            EXPECT_EQ(state.Table.cell(row, col), before.cell(row, col)) << row << ',' << col;
    // Disabling row 3 in the dialog disables its width and delay fields in the main window; rows 2
    // and 4 stay editable.
    EXPECT_FALSE(form.VexoEdit_width[3].enabled() || form.VexoEdit_delay[3].enabled());
    EXPECT_TRUE(form.VexoEdit_width[2].enabled() && form.VexoEdit_delay[4].enabled());
    // The dialog must have been shown exactly once.
    EXPECT_EQ(ui.modalShown, 1);
    // The gate check cleared in the dialog reaches the state on OK.
    EXPECT_EQ(state.UseInternalGates, kUnchecked);
}

TEST_F(ConfigPG, ImpedanceIsStoredInWholeOhmsTiesToEven) {
    // Worked ties: 50.5 goes down to 50, 51.5 goes up to 52, and 0.3 rounds to 0.
    for (const auto& [typed, ohms] : std::vector<std::pair<const char*, int>>{
             {"50.4", 50}, {"50.5", 50}, {"51.5", 52}, {"0.3", 0}}) {
        // A fresh dialog per case, so each typed value is the only edit before OK.
        auto d = open(kUnchecked, kUnchecked);
        ASSERT_EQ(d->controls().enterText("VexoEdit_Imp(1)", typed), std::nullopt);
        press(*d, "b_OKButton");
        EXPECT_EQ(state.SReadRow(1).loadImpedance, ohms) << typed;
    }
}

TEST_F(ConfigPG, AMasterThatIsNotEnabledBlocksOkUnlessInternalGeneratorsDriveIt) {
    // Gates on, generators off: disabling master row 0 must be refused.
    auto d = open(kChecked, kUnchecked);
    const std::string before = mainFormJson(form);
    ASSERT_EQ(d->controls().setChecked("chk_enabled(0)", false), std::nullopt);
    press(*d, "b_OKButton");
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"An output configured as master must be enabled."});
    // A refused OK neither commits nor closes, and the stored form stays byte-for-byte the same.
    EXPECT_FALSE(d->committed() || d->closeRequested());
    EXPECT_EQ(mainFormJson(form), before);

    // With internal generators driving the master, the same edit commits and row 0 is stored
    // disabled.
    d = open(kChecked, kChecked);
    ASSERT_EQ(d->controls().setChecked("chk_enabled(0)", false), std::nullopt);
    press(*d, "b_OKButton");
    EXPECT_TRUE(d->committed());
    EXPECT_EQ(state.SReadRow(0).enabled, kUnchecked);
    // Clearing row 0's master cell leaves the table with no master; OK on a new dialog assigns it
    // back to row 0.
    state.Table.cell(0, Master) = kFalse;  // no master at all: row 0 becomes it
    press(*open(kChecked, kChecked), "b_OKButton");
    EXPECT_EQ(state.SReadRow(0).master, kTrue);
    // Help still answers on the earlier, committed dialog, which is still held.
    press(*d, "b_help");
    EXPECT_EQ(ui.helpCalls.back().topic, 1115);
}

}  // namespace
}  // namespace zp::test
