// Opening and closing the profile window: what it takes over from the main window and the stored
// settings, the layouts, the source-port and coupling start-up rules, Close and unload.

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

TEST_F(ProfileLoad, GatesAndDutyTextComeFromTheMainWindow) {
    load(kTwoPortExternal);
    form.VexoEdit_width[2].setValue(3e-6);
    form.VexoEdit_delay[2].setValue(4e-6);
    form.VexoEdit_delay[3].setEnabled(false);
    form.VexoEdit_width[0].setEnabled(false);
    form.lbl_DutyCycle.caption = "A IF Gate :0.5%\n";
    reopen();
    Golden g(__FILE__);
    g.lines(shown(controls(), {"VexoEdit_width", "VexoEdit_delay", "lbl_DutyCycle"}));
}

// S21 on a two-port analyzer: test gate B (row 2, 3 us), reference gate R1 (row 3). "Couple
// Gates" as stored, with the reference below, above, and disabled.
TEST_F(ProfileLoad, StoredSParameterAndCouplingStartUp) {
    Golden g(__FILE__);
    const double cases[][3] = {
        {1e-6, 1, 1},
        {5e-6, 1, 1},
        {1e-6, 0, 1},
        {1e-6, 1, 0},
    };
    for (const auto& [refDelay, stored, refEnabled] : cases) {
        load(kTwoPortExternal);
        state.ProfileParam = 5;
        state.ProfileCoupled = stored != 0 ? kChecked : kUnchecked;
        state.ProfileStart = 0.5e-6;
        PGRow ref = state.SReadRow(3);
        ref.enabled = refEnabled != 0 ? kChecked : kUnchecked;
        state.SWriteRow(3, ref);
        form.VexoEdit_delay[2].setValue(3e-6);
        form.VexoEdit_delay[3].setValue(refDelay);
        reopen();
        g(profile->cmb_param.text(), profile->cmb_SrcPort.enabled, profile->chk_coupled.checked(),
          profile->chk_coupled.enabled, profile->VexoEdit_start.value(),
          profile->VexoEdit_start.lower());
    }
}

TEST_F(ProfileLoad, ReopeningRestoresTheEightSettings) {
    Golden g(__FILE__);
    open(kTwoPortExternal);
    ControlRegistry& c = controls();
    for (const auto& [name, text] : {std::pair{"VexoEdit_start", "1us"},
                                     {"VexoEdit_stop", "20us"},
                                     {"VexoEdit_step", "200ns"},
                                     {"VexoEdit_CWFreq", "5GHz"}})
        ASSERT_EQ(c.enterText(name, text), std::nullopt);
    ASSERT_EQ(c.select("cmb_param", 2), std::nullopt);  // R1
    ASSERT_EQ(c.select("cmb_SrcPort", 1), std::nullopt);
    ASSERT_EQ(c.setChecked("chk_coupled", true), std::nullopt);
    ASSERT_EQ(c.click("ob_format(2)"), std::nullopt);
    profile->Form_Unload();
    g(state.ProfileStart, state.ProfileStop, state.ProfileStep, state.ProfileCWFreq,
      state.ProfileParam, state.ProfileSrcPort, state.ProfileCoupled, state.ProfileFormat);
    reopen();
    const ProfileForm& p = *profile;
    g(p.VexoEdit_start.value(), p.VexoEdit_stop.value(), p.VexoEdit_step.value(),
      p.VexoEdit_CWFreq.value(), p.cmb_param.text(), p.cmb_SrcPort.selected,
      p.chk_coupled.checked(), p.currentFormat(), p.lbl_NumPoints[1].caption);
}

// A completed sweep deletes PIP_MEAS itself; one stopped by the person leaves it behind, and
// unload deletes it only when listed. Unload stores the settings also without an analyzer.
TEST_F(ProfileLoad, UnloadDeletesThePointInPulseMeasurementOnlyWhenListed) {
    Golden g(__FILE__);
    for (const bool listed : {false, true}) {
        open(kTwoPortExternal);
        ASSERT_EQ(controls().enterText("VexoEdit_stop", "1us"), std::nullopt);
        ui.onProcessEvents = [&] {
            if (listed && profile->sweepRunning()) profile->controls().click("b_meas");
        };
        ASSERT_EQ(controls().click("b_meas"), std::nullopt);
        bench.trace()->clear();
        profile->Form_Unload();
        for (const std::string& line : bench.lines()) {
            if (line.find("CommandParser.parse") != std::string::npos) g(line);
        }
        g(ui.pointers.back());
    }
    open(kTwoPortExternal);
    ASSERT_EQ(controls().enterText("VexoEdit_stop", "30us"), std::nullopt);
    bench.unreachable = true;
    ui.messages.clear();
    EXPECT_NO_THROW(profile->Form_Unload());
    g(state.ProfileStop, ui.messages);
}

// Help opens topic 1117; the main window shows the profile modally between load and unload.
TEST_F(ProfileLoad, HelpAndTheMainWindowShowingItModally) {
    Golden g(__FILE__);
    open(kTwoPortExternal);
    ASSERT_EQ(controls().click("b_help"), std::nullopt);
    g(ui.helpCalls.size(), ui.helpCalls[0].topic,
      ui.helpCalls[0].file.ends_with("/zentra-pulse.html"));
    form.b_PulseProfile.enabled = true;
    bool closed = false;
    ui.pointers.clear();
    ui.onShowModal = [&](FormModel& shown) {
        auto& p = dynamic_cast<ProfileForm&>(shown);
        p.onCloseRequest([&] { closed = true; });
        g(p.chk_Mode.caption);  // loaded before it shows
        EXPECT_EQ(p.controls().enterText("VexoEdit_stop", "40us"), std::nullopt);
        EXPECT_EQ(p.controls().click("b_Close"), std::nullopt);
    };
    ASSERT_EQ(form.controls().click("b_PulseProfile"), std::nullopt);
    g(ui.modalShown, closed, state.ProfileStop, ui.pointers.front(), ui.pointers.back());
}

}  // namespace
}  // namespace zp::test
