// Opening and closing the profile window: what it takes over from the main window and the stored
// settings, the layouts, the source-port and coupling start-up rules, Close and unload.

#include <algorithm>

#include "profile_fixture.h"

namespace zp::test {
namespace {

using ProfileLoad = ProfileTest;

TEST_F(ProfileLoad, LayoutAndModeFollowTheAnalyzerAndItsGenerators) {
    struct Case {
        const char* model;
        bool internalPG;  // forced, so that a listed model sweeps with external generators
        const char* mode;
        int rows;
        const char* row4;
        std::size_t params;
        std::size_t ports;
        int windowHeight;
    };
    const Case cases[] = {
        {kTwoPortExternal, false, "Fast Mode", 5, "R2 IF Gate :", 8, 2, 7290},
        {kTwoPortInternal, true, "Continuous Sweep", 5, "R2 IF Gate :", 8, 2, 7290},
        {kTwoPortInternal, false, "Fast Mode", 5, "R2 IF Gate :", 8, 2, 7290},
        {kFourPortThreeSources, true, "Continuous Sweep", 6, "D IF Gate :", 24, 4, 7650},
        {kFourPortThreeSources, false, "Fast Mode", 6, "D IF Gate :", 24, 4, 7650},
        {kUnlisted, false, "Fast Mode", 5, "R2 IF Gate :", 8, 2, 7290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.internalPG ? " internal" : " external"));
        load(c.model);
        state.UseInternalPG = c.internalPG ? kChecked : kUnchecked;
        reopen();
        ProfileForm& p = *profile;
        EXPECT_EQ(p.chk_Mode.caption, c.mode);
        EXPECT_EQ(p.chk_coupled.visible, !c.internalPG);
        EXPECT_EQ(p.chk_coupled.enabled, !c.internalPG);
        ASSERT_EQ(p.lbl_gate.size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(p.lbl_gate[4].caption, c.row4);
        EXPECT_EQ(p.cmb_param.entries.size(), c.params);
        EXPECT_EQ(p.cmb_SrcPort.entries.size(), c.ports);
        EXPECT_EQ(p.cmb_SrcPort.selected, 0);
        EXPECT_EQ(p.f_PulseProfile.geometry.height, c.windowHeight);
        EXPECT_EQ(p.TraceHeight, p.tr_PulseProfile.geometry.height);
        EXPECT_EQ(p.b_meas.caption, "Measure");
        EXPECT_FALSE(p.b_save.enabled);
        EXPECT_FALSE(p.b_MarkerToDelay.enabled);
        EXPECT_FALSE(p.b_Apply.enabled);
        EXPECT_FALSE(p.pgb_meas.visible);
        EXPECT_EQ(p.lbl_NumPoints[1].caption, "101");  // 0 to 10 us by 100 ns
        EXPECT_EQ(p.VexoEdit_CWFreq.lower(), bench.sim().model().minFrequency);
        EXPECT_EQ(p.VexoEdit_CWFreq.upper(), bench.sim().model().maxFrequency);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(ProfileLoad, FourPortSixthRowAndWhatMovesDown) {
    open(kFourPortThreeSources);
    ProfileForm& p = *profile;
    EXPECT_EQ(p.lbl_gate[1].caption, "A IF Gate :");
    EXPECT_EQ(p.lbl_gate[5].caption, "R IF Gate :");
    const Geometry label = p.lbl_gate[5].geometry;
    EXPECT_EQ((std::vector<int>{label.left, label.top, label.width}),
              (std::vector<int>{600, 2190, 975}));
    EXPECT_EQ(controls().fieldGeometry("VexoEdit_width(5)").left, 1680);
    EXPECT_EQ(controls().fieldGeometry("VexoEdit_delay(5)").left, 3240);
    EXPECT_EQ(controls().fieldGeometry("VexoEdit_delay(5)").top, 2160);
    EXPECT_EQ(p.frm_gates.geometry.height, 2535);
    EXPECT_EQ(p.frm_Xaxis.geometry.top, 4680);
    EXPECT_EQ(p.frm_MeasParms.geometry.top, 4680);
    std::vector<int> tops;
    for (const Control* b :
         {&p.b_Gates, &p.b_meas, &p.b_MarkerToDelay, &p.b_save, &p.b_help, &p.b_Close})
        tops.push_back(b->geometry.top);
    EXPECT_EQ(tops, (std::vector<int>{4800, 5190, 5565, 5995, 6330, 6720}));
    EXPECT_EQ(p.tr_PulseProfile.geometry.height, 4335);
    EXPECT_EQ(p.cmb_param.entries.back(), "S44");
    EXPECT_EQ(p.cmb_SrcPort.entries.back(), "Source Port 4");
    // The sixth row's fields run the gate rule like the others.
    ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
    ASSERT_EQ(controls().enterText("VexoEdit_width(5)", "2us"), std::nullopt);
    EXPECT_TRUE(p.b_Apply.enabled);
}

TEST_F(ProfileLoad, GatesAndDutyTextComeFromTheMainWindow) {
    load(kTwoPortExternal);
    form.VexoEdit_width[2].setValue(3e-6);
    form.VexoEdit_delay[2].setValue(4e-6);
    form.VexoEdit_delay[3].setEnabled(false);
    form.VexoEdit_width[0].setEnabled(false);
    form.lbl_DutyCycle.caption = "A IF Gate :0.5%\n";
    reopen();
    EXPECT_EQ(profile->VexoEdit_width[2].value(), 3e-6);
    EXPECT_EQ(profile->VexoEdit_delay[2].value(), 4e-6);
    EXPECT_FALSE(profile->VexoEdit_delay[3].enabled());
    EXPECT_TRUE(profile->VexoEdit_width[3].enabled());
    EXPECT_FALSE(profile->VexoEdit_width[0].enabled());
    EXPECT_EQ(profile->lbl_DutyCycle.caption, "A IF Gate :0.5%\n");
}

// S21 on a two-port analyzer: test gate B (row 2), reference gate R1 (row 3).
TEST_F(ProfileLoad, StoredSParameterAndCouplingStartUp) {
    struct Case {
        const char* what;
        double refDelay;  // the test gate's delay is 3 us
        bool refEnabled;
        bool coupledAfter;
        bool coupledEnabled;
        double start;
        double startLower;
    };
    const Case cases[] = {
        {"reference 2 us below", 1e-6, true, true, true, 2e-6, 2e-6},
        {"reference 2 us above", 5e-6, true, true, true, 0.5e-6, 0.0},
        {"reference row disabled", 1e-6, false, false, false, 0.5e-6, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(kTwoPortExternal);
        state.ProfileParam = 5;
        state.ProfileCoupled = kChecked;
        state.ProfileStart = 0.5e-6;
        PGRow ref = state.SReadRow(3);
        ref.enabled = c.refEnabled ? kChecked : kUnchecked;
        state.SWriteRow(3, ref);
        form.VexoEdit_delay[2].setValue(3e-6);
        form.VexoEdit_delay[3].setValue(c.refDelay);
        reopen();
        EXPECT_EQ(profile->cmb_param.text(), "S21");
        EXPECT_FALSE(profile->cmb_SrcPort.enabled);
        EXPECT_EQ(profile->chk_coupled.checked(), c.coupledAfter);
        EXPECT_EQ(profile->chk_coupled.enabled, c.coupledEnabled);
        EXPECT_DOUBLE_EQ(profile->VexoEdit_start.value(), c.start);
        EXPECT_DOUBLE_EQ(profile->VexoEdit_start.lower(), c.startLower);
    }
}

TEST_F(ProfileLoad, ReopeningRestoresTheEightSettings) {
    open(kTwoPortExternal);
    ControlRegistry& c = controls();
    ASSERT_EQ(c.enterText("VexoEdit_start", "1us"), std::nullopt);
    ASSERT_EQ(c.enterText("VexoEdit_stop", "20us"), std::nullopt);
    ASSERT_EQ(c.enterText("VexoEdit_step", "200ns"), std::nullopt);
    ASSERT_EQ(c.enterText("VexoEdit_CWFreq", "5GHz"), std::nullopt);
    ASSERT_EQ(c.select("cmb_param", 2), std::nullopt);  // R1
    ASSERT_EQ(c.select("cmb_SrcPort", 1), std::nullopt);
    ASSERT_EQ(c.setChecked("chk_coupled", true), std::nullopt);
    ASSERT_EQ(c.click("ob_format(2)"), std::nullopt);
    profile->Form_Unload();
    EXPECT_EQ(state.ProfileStop, 20e-6);
    EXPECT_EQ(state.ProfileParam, 2);
    EXPECT_EQ(state.ProfileCoupled, kChecked);
    EXPECT_EQ(state.ProfileFormat, 2);

    reopen();
    const ProfileForm& p = *profile;
    EXPECT_EQ(p.VexoEdit_start.value(), 1e-6);
    EXPECT_EQ(p.VexoEdit_stop.value(), 20e-6);
    EXPECT_EQ(p.VexoEdit_step.value(), 200e-9);
    EXPECT_EQ(p.VexoEdit_CWFreq.value(), 5e9);
    EXPECT_EQ(p.cmb_param.text(), "R1");
    EXPECT_EQ(p.cmb_SrcPort.selected, 1);
    EXPECT_TRUE(p.chk_coupled.checked());
    EXPECT_EQ(p.currentFormat(), 2);
    EXPECT_EQ(p.lbl_NumPoints[1].caption, "96");
}

// A completed sweep deletes PIP_MEAS itself; one stopped by the person leaves it behind.
TEST_F(ProfileLoad, UnloadDeletesThePointInPulseMeasurementOnlyWhenListed) {
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        open(kTwoPortExternal);
        ASSERT_EQ(controls().enterText("VexoEdit_stop", "1us"), std::nullopt);
        ui.onProcessEvents = [&] {
            if (listed && profile->sweepRunning()) profile->controls().click("b_meas");
        };
        ASSERT_EQ(controls().click("b_meas"), std::nullopt);
        bench.trace()->clear();
        profile->Form_Unload();
        std::vector<std::string> parsed;
        for (const std::string& line : bench.lines()) {
            if (line.find("CommandParser.parse") != std::string::npos)
                parsed.push_back(line.substr(0, line.find(" ->")));
        }
        std::vector<std::string> expected = {R"(ANA CommandParser.parse("CALC32:PAR:CAT?"))"};
        if (listed) expected.push_back(R"(ANA CommandParser.parse("CALC32:PAR:DEL 'PIP_MEAS'"))");
        EXPECT_EQ(parsed, expected);
        EXPECT_EQ(ui.pointers.back(), Pointer::Busy);
    }
}

TEST_F(ProfileLoad, UnloadStoresTheSettingsWhenTheAnalyzerCannotBeReached) {
    open(kTwoPortExternal);
    ASSERT_EQ(controls().enterText("VexoEdit_stop", "30us"), std::nullopt);
    bench.unreachable = true;
    EXPECT_NO_THROW(profile->Form_Unload());
    EXPECT_EQ(state.ProfileStop, 30e-6);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProfileLoad, HelpOpensTopic1117) {
    open(kTwoPortExternal);
    ASSERT_EQ(controls().click("b_help"), std::nullopt);
    ASSERT_EQ(ui.helpCalls.size(), 1u);
    EXPECT_EQ(ui.helpCalls[0].topic, 1117);
    EXPECT_TRUE(ui.helpCalls[0].file.ends_with("/zentra-pulse.html"));
}

TEST_F(ProfileLoad, MainWindowShowsTheProfileModallyBetweenLoadAndUnload) {
    load(kTwoPortExternal);
    form.b_PulseProfile.enabled = true;
    bool closed = false;
    ui.onShowModal = [&](FormModel& shown) {
        auto& p = dynamic_cast<ProfileForm&>(shown);
        p.onCloseRequest([&] { closed = true; });
        EXPECT_EQ(p.chk_Mode.caption, "Fast Mode");  // loaded before it shows
        EXPECT_EQ(p.controls().enterText("VexoEdit_stop", "40us"), std::nullopt);
        EXPECT_EQ(p.controls().click("b_Close"), std::nullopt);
    };
    ASSERT_EQ(form.controls().click("b_PulseProfile"), std::nullopt);
    EXPECT_EQ(ui.modalShown, 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(state.ProfileStop, 40e-6);  // unloaded after
    EXPECT_EQ(ui.pointers.front(), Pointer::Busy);
    EXPECT_EQ(ui.pointers.back(), Pointer::Normal);
}

}  // namespace
}  // namespace zp::test
