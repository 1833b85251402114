// Gate editing in the profile window: Show/Hide Gates, the entry rules, the point count, coupling
// and Apply Gate Settings.

#include "profile_fixture.h"

namespace zp::test {
namespace {

class ProfileGates : public ProfileTest {
  protected:
    void openWithGates(std::string_view model) {
        open(model);
        click("b_Gates");
    }
    // Start, its lower limit, the coupling offset, and what Measure and Apply allow.
    void note(Golden& g) {
        g(profile->VexoEdit_start.value(), profile->VexoEdit_start.lower(), profile->CoupleOffset,
          profile->b_meas.enabled, profile->b_Apply.enabled);
    }
};

// Show/Hide Gates resizes the trace. The stop time is pulled back without rounding; a width has no
// 340-degree rule; nothing reaches the main window yet.
TEST_F(ProfileGates, DelayEntryAndStopFollowThe340DegreeRule) {
    Golden g(__FILE__);
    open(kTwoPortExternal);
    g(profile->frm_gates.visible, controls().enterText("VexoEdit_width(1)", "2us"));
    for (int i = 0; i < 3; ++i) {
        click("b_Gates");
        g(profile->frm_gates.visible, profile->tr_PulseProfile.geometry.height,
          profile->b_Gates.caption);
    }
    form.VexoEdit_prf.setValue(1000);
    for (const char* typed : {"0.95ms", "0.94ms", "1.23456us"}) {
        profile->b_meas.enabled = true;
        profile->b_Apply.enabled = false;
        enter("VexoEdit_delay(1)", typed);
        g(typed, profile->VexoEdit_delay[1].value(), profile->b_meas.enabled,
          profile->b_Apply.enabled);
    }
    for (const char* stop : {"0.95ms", "0.94ms"}) {
        enter("VexoEdit_stop", stop);
        g(stop, profile->VexoEdit_stop.value(), profile->lbl_NumPoints[1].caption);
    }
    enter("VexoEdit_width(1)", "0.95ms");
    g(profile->VexoEdit_width[1].value(), form.VexoEdit_delay[1].value());
}

// External rows 1 and 4 on output 2 at address 10 follow each other, rows on their own outputs do
// not; with internal generators every gate row is on internal output 2, the source on 1.
TEST_F(ProfileGates, RowsOnTheSameOutputFollowEachOther) {
    Golden g(__FILE__);
    for (const auto& [model, share] :
         {std::pair{kTwoPortExternal, true}, {kTwoPortExternal, false}, {kTwoPortInternal, true}}) {
        load(model);
        for (int row : {1, 4}) {
            PGRow r = state.SReadRow(row);
            r.gpibAddress = share ? 10 : r.gpibAddress;
            r.gateOutput = share ? 2 : r.gateOutput;
            state.SWriteRow(row, r);
        }
        reopen();
        click("b_Gates");
        enter("VexoEdit_delay(1)", "2us");
        enter("VexoEdit_width(1)", "3us");
        g(model, share);
        g.lines(shown(controls(), {"VexoEdit_delay", "VexoEdit_width"}));
    }
}

// The true count in 64 bits; 2.5 and 3.5 steps round to even. Too many are refused before any
// instrument call.
TEST_F(ProfileGates, PointCountIsTheTrueCountInSixtyFourBits) {
    Golden g(__FILE__);
    open(kTwoPortExternal);
    form.VexoEdit_prf.setValue(1);  // a 1 s period keeps a 25 ms stop
    const char* const cases[][2] = {
        {"10us", "1us"}, {"10us", "3us"}, {"1us", "0.4us"}, {"7us", "2us"}, {"25ms", "10ps"}};
    for (const auto& [stop, step] : cases) {
        enter("VexoEdit_step", step);
        enter("VexoEdit_start", "0");
        enter("VexoEdit_stop", stop);
        g(stop, step, profile->StepCount, profile->lbl_NumPoints[1].caption);
    }
    bench.trace()->clear();
    click("b_meas");
    g(ui.messages, bench.lines().size(), profile->mayClose());
}

// S21 on a two-port analyzer: test gate B (row 2), reference gate R1 (row 3). Coupling raises
// start only for a reference below the test gate; unchecking lowers the limit again and keeps
// start and the offset. A parameter change runs the rule again (S12: R2 3 us below A).
TEST_F(ProfileGates, CouplingRaisesStartOnlyForAReferenceBelowTheTestGate) {
    Golden g(__FILE__);
    for (const double refDelay : {1e-6, 5e-6}) {
        open(kTwoPortExternal);
        ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);
        for (const auto& [row, delay] : {std::pair{2, 3e-6}, {3, refDelay}, {1, 4e-6}, {4, 1e-6}})
            profile->VexoEdit_delay[row].setValue(delay);
        enter("VexoEdit_start", "0.5us");
        for (const bool coupled : {true, false, true}) {
            ASSERT_EQ(controls().setChecked("chk_coupled", coupled), std::nullopt);
            note(g);
        }
        ASSERT_EQ(controls().select("cmb_param", 6), std::nullopt);
        note(g);
    }
}

// 5 kHz: 90 % of the period is 180 us. Just below the limit goes through; a disabled source
// width still counts.
TEST_F(ProfileGates, ApplyRefusesAt90PercentAndChangesNothing) {
    Golden g(__FILE__);
    openWithGates(kTwoPortExternal);
    enter("VexoEdit_width(1)", "180us");
    click("b_Apply");
    g(ui.messages, ui.kinds, form.VexoEdit_width[1].value(), form.lastApply().has_value(),
      profile->b_Apply.enabled, profile->b_meas.enabled);
    enter("VexoEdit_width(1)", "179us");
    profile->VexoEdit_width[0].setValue(180e-6);
    profile->VexoEdit_width[0].setEnabled(false);
    click("b_Apply");
    g(ui.messages.size(), form.lastApply().has_value());
}

// Apply copies the gates to the main window, applies, and sets start to the offset; a disabled
// "Couple Gates" leaves start alone, checked or not.
TEST_F(ProfileGates, ApplyCopiesToTheMainWindowAppliesAndSetsStartToTheOffset) {
    Golden g(__FILE__);
    openWithGates(kTwoPortExternal);
    ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);
    enter("VexoEdit_delay(3)", "5us");  // R1 2 us above B
    enter("VexoEdit_delay(2)", "3us");
    enter("VexoEdit_width(1)", "2us");
    ASSERT_EQ(controls().setChecked("chk_coupled", true), std::nullopt);
    note(g);
    profile->VexoEdit_width[4].setValue(1.5e-6);  // the last row goes over too, disabled or not
    profile->VexoEdit_width[4].setEnabled(false);
    click("b_Apply");
    g(ui.messages, form.lastApply().has_value() && !form.lastApply()->failure);
    g.lines(shown(form.controls(), {"VexoEdit_width", "VexoEdit_delay", "lbl_DutyCycle"}));
    g(profile->lbl_DutyCycle.caption);
    note(g);
    enter("VexoEdit_start", "5us");
    enter("VexoEdit_width(1)", "3us");
    profile->chk_coupled.enabled = false;
    click("b_Apply");
    note(g);
}

}  // namespace
}  // namespace zp::test
