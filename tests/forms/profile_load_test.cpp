// Opening and closing the profile window: what it takes over from the main window and the stored
// settings, the layouts, the source-port and coupling start-up rules, Close and unload; its lists
// and option buttons.

#include <algorithm>

#include "profile_fixture.h"

namespace zp::test {
namespace {

using ProfileLoad = ProfileTest;

// The internal generators are forced on or off, so that a listed model sweeps with external ones.
// The layouts are in the whole views (json_test).
TEST_F(ProfileLoad, LayoutAndModeFollowTheAnalyzerAndItsGenerators) {
    Golden g(__FILE__);
    const std::pair<const char*, bool> cases[] = {
        {kTwoPortExternal, false},     {kTwoPortInternal, true},       {kTwoPortInternal, false},
        {kFourPortThreeSources, true}, {kFourPortThreeSources, false}, {kUnlisted, false},
    };
    for (const auto& [model, internalPG] : cases) {
        load(model);
        state.UseInternalPG = internalPG ? kChecked : kUnchecked;
        reopen();
        const ProfileForm& p = *profile;
        g(model, internalPG, p.chk_Mode.caption, p.chk_coupled.visible, p.chk_coupled.enabled,
          p.lbl_gate[4].caption, p.cmb_param.entries.size(), p.cmb_SrcPort.entries,
          p.lbl_NumPoints[1].caption);
        g(p.VexoEdit_CWFreq.lower() == bench.sim().model().minFrequency,
          p.VexoEdit_CWFreq.upper() == bench.sim().model().maxFrequency, ui.messages);
    }
}

// S21 on a two-port analyzer: test gate B (row 2, 3 us), reference gate R1 (row 3). "Couple
// Gates" as stored, with the reference below, above, and disabled.
TEST_F(ProfileLoad, StoredSParameterAndCouplingStartUp) {
    Golden g(__FILE__);
    // refEnabled 2: a recalled Enabled cell that is no number counts as disabled.
    const double cases[][3] = {
        {1e-6, 1, 1}, {5e-6, 1, 1}, {1e-6, 0, 1}, {1e-6, 1, 0}, {1e-6, 1, 2}};
    for (const auto& [refDelay, stored, refEnabled] : cases) {
        load(kTwoPortExternal);
        state.ProfileParam = 5;
        state.ProfileCoupled = stored != 0 ? kChecked : kUnchecked;
        state.ProfileStart = 0.5e-6;
        PGRow ref = state.SReadRow(3);
        ref.enabled = refEnabled != 0 ? kChecked : kUnchecked;
        state.SWriteRow(3, ref);
        if (refEnabled == 2) state.Table.cell(3, PGColumn::Enabled) = std::string("yes");
        form.VexoEdit_delay[2].setValue(3e-6);
        form.VexoEdit_delay[3].setValue(refDelay);
        reopen();
        g(profile->cmb_param.text(), profile->cmb_SrcPort.enabled, profile->chk_coupled.checked(),
          profile->chk_coupled.enabled, profile->VexoEdit_start.value(),
          profile->VexoEdit_start.lower());
    }
}

// Help opens topic 1117. The main window shows the profile modally between load and unload; the
// settings come back and the gates and the duty text come from the main window at each opening.
TEST_F(ProfileLoad, HelpAndReopeningModallyRestoresTheEightSettingsAndTakesTheGatesOver) {
    Golden g(__FILE__);
    open(kTwoPortExternal);
    click("b_help");
    g(ui.helpCalls.size(), ui.helpCalls[0].topic,
      ui.helpCalls[0].file.ends_with("/zentra-pulse.html"));
    enter("VexoEdit_start", "1us");
    enter("VexoEdit_stop", "20us");
    enter("VexoEdit_step", "200ns");
    enter("VexoEdit_CWFreq", "5GHz");
    ControlRegistry& c = controls();
    ASSERT_EQ(c.select("cmb_param", 2), std::nullopt);  // R1
    ASSERT_EQ(c.select("cmb_SrcPort", 1), std::nullopt);
    ASSERT_EQ(c.setChecked("chk_coupled", true), std::nullopt);
    click("ob_format(2)");
    profile->Form_Unload();
    g(state.ProfileStart, state.ProfileStop, state.ProfileStep, state.ProfileCWFreq,
      state.ProfileParam, state.ProfileSrcPort, state.ProfileCoupled, state.ProfileFormat);
    form.VexoEdit_width[2].setValue(3e-6);
    form.VexoEdit_delay[2].setValue(4e-6);
    form.VexoEdit_delay[3].setEnabled(false);
    form.VexoEdit_width[0].setEnabled(false);
    form.lbl_DutyCycle.caption = "A IF Gate :0.5%\n";
    form.b_PulseProfile.enabled = true;
    bool closed = false;
    ui.pointers.clear();
    ui.onShowModal = [&](FormModel& m) {
        auto& p = dynamic_cast<ProfileForm&>(m);
        p.onCloseRequest([&] { closed = true; });
        g.lines(shown(p.controls(), {"VexoEdit_width", "VexoEdit_delay", "lbl_DutyCycle"}));
        g(p.VexoEdit_start.value(), p.VexoEdit_stop.value(), p.VexoEdit_step.value(),
          p.VexoEdit_CWFreq.value(), p.cmb_param.text(), p.cmb_SrcPort.selected,
          p.chk_coupled.checked(), p.currentFormat(), p.lbl_NumPoints[1].caption);
        EXPECT_EQ(p.controls().enterText("VexoEdit_stop", "40us"), std::nullopt);
        EXPECT_EQ(p.controls().click("b_Close"), std::nullopt);
    };
    ASSERT_EQ(form.controls().click("b_PulseProfile"), std::nullopt);
    g(ui.modalShown, closed, state.ProfileStop, ui.pointers.front(), ui.pointers.back());
}

// A completed sweep deletes PIP_MEAS itself; one stopped by the person leaves it behind, and
// unload deletes it only when listed. Unload stores the settings also without an analyzer.
TEST_F(ProfileLoad, UnloadDeletesThePointInPulseMeasurementOnlyWhenListed) {
    Golden g(__FILE__);
    for (const bool listed : {false, true}) {
        open(kTwoPortExternal);
        enter("VexoEdit_stop", "1us");
        ui.onProcessEvents = [&] {
            if (listed && profile->sweepRunning()) profile->controls().click("b_meas");
        };
        click("b_meas");
        bench.trace()->clear();
        profile->Form_Unload();
        for (const std::string& line : bench.lines())
            if (line.find("CommandParser.parse") != std::string::npos) g(line);
        g(ui.pointers.back());
    }
    open(kTwoPortExternal);
    enter("VexoEdit_stop", "30us");
    bench.unreachable = true;
    ui.messages.clear();
    EXPECT_NO_THROW(profile->Form_Unload());
    g(state.ProfileStop, ui.messages);
}

// The control kinds the profile window adds to the table: a list selection runs its rule within
// the enabling rule, option buttons select exactly one. Each operation is noted before what it
// left.
TEST_F(ProfileLoad, ListsAndOptionButtons) {
    Golden g(__FILE__);
    open(kTwoPortExternal);
    int changes = 0;
    profile->onChanged([&] { ++changes; });
    const auto state = [&] {
        g(profile->cmb_param.text(), profile->cmb_SrcPort.enabled, profile->cmb_SrcPort.text(),
          changes, profile->currentFormat(), controls().checked("ob_format(0)"),
          controls().checked("ob_format(2)"));
    };
    g(controls().select("cmb_param", 5));  // S21
    state();
    const std::pair<const char*, int> selects[] = {{"cmb_SrcPort", 1}, {"cmb_param", 8},
                                                   {"cmb_param", -1},  {"b_meas", 0},
                                                   {"cmb_param", 3},   {"cmb_SrcPort", 1}};
    for (const auto& [name, entry] : selects)
        g(controls().select(name, entry));  // cmb_param 3 is R2: a receiver alone
    g(controls().click("cmb_param"));
    state();
    g(controls().click("ob_format(2)"));
    state();
    g(controls().setChecked("ob_format(2)", false));
    g(controls().setChecked("ob_format(1)", true));
    profile->frm_format.enabled = false;
    g(controls().click("ob_format(0)"));
    state();
}

}  // namespace
}  // namespace zp::test
