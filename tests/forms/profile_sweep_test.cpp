// Measure/Stop in the profile window on the simulated bench: the running flag, Stop pressed from
// the event loop, what is refused while a sweep runs, the plot and the format rule, Marker -> A
// Delay.

#include <cmath>

#include "profile_fixture.h"

namespace zp::test {
namespace {

class ProfileSweep : public ProfileTest {
  protected:
    // 0 to 1 us by 100 ns: 11 points.
    void openSmall(std::string_view model) {
        open(model);
        for (const auto& [name, text] :
             {std::pair{"VexoEdit_stop", "1us"}, {"VexoEdit_step", "100ns"}})
            ASSERT_EQ(controls().enterText(name, text), std::nullopt);
    }
    void measure() { ASSERT_EQ(controls().click("b_meas"), std::nullopt); }
    const DisplayTrace& trace() {
        EXPECT_EQ(profile->display().traces().size(), 1u);
        return profile->display().traces().front();
    }
    const DisplayMarker& marker() { return profile->display().markers().at(0); }
};

TEST_F(ProfileSweep, ACompletedSweepKeepsTheDataAndDrawsThem) {
    openSmall(kTwoPortExternal);
    measure();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const ProfileForm& p = *profile;
    EXPECT_EQ(p.profileData().size(), 11u);
    EXPECT_EQ(p.measuredParam(), "A");
    EXPECT_EQ(p.measParamIndex(), 0);
    EXPECT_FALSE(p.sweepRunning());
    EXPECT_EQ(p.b_meas.caption, "Measure");
    EXPECT_TRUE(p.b_save.enabled);
    EXPECT_TRUE(p.b_MarkerToDelay.enabled);
    EXPECT_FALSE(p.pgb_meas.visible);
    EXPECT_EQ(p.pgb_meas.maximum, 10);
    EXPECT_EQ(ui.pointers.front(), Pointer::Normal);  // the load
    EXPECT_EQ(ui.pointers[1], Pointer::Wait1);
    EXPECT_EQ(ui.pointers[2], Pointer::Wait2);
    EXPECT_EQ(ui.pointers[4], Pointer::Wait1);
    EXPECT_EQ(ui.pointers.back(), Pointer::Normal);

    const DisplayTrace& t = trace();
    EXPECT_EQ(t.points, 11);
    EXPECT_EQ(t.xStart, 0.0);
    EXPECT_EQ(t.xStop, 1e-6);
    EXPECT_EQ(t.colour, (TraceColour{0, 255, 0}));
    EXPECT_EQ(t.name, "A");
    EXPECT_EQ(marker().x, 0.5e-6);
    EXPECT_EQ(marker().label, "point-in-pulse marker");
    EXPECT_EQ(profile->display().baseUnit(), "s");
    EXPECT_DOUBLE_EQ(p.pointTime(10), 1e-6);
}

TEST_F(ProfileSweep, StopFromTheEventLoopEndsTheSweepOnceWithoutData) {
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        openSmall(kTwoPortExternal);
        int passes = 0;
        ui.onProcessEvents = [&] {
            if (++passes != 3) return;
            // The person presses Measure/Stop `presses` times before the sweep looks again.
            for (int i = 0; i < presses; ++i) EXPECT_EQ(controls().click("b_meas"), std::nullopt);
            EXPECT_EQ(profile->b_meas.caption, "Measure");
        };
        measure();
        EXPECT_EQ(passes, 3);  // no second sweep ran inside the first
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Measurement Aborted"});
        EXPECT_EQ(ui.kinds.back(), MessageKind::Warning);
        EXPECT_TRUE(profile->profileData().empty());
        EXPECT_FALSE(profile->b_save.enabled);
        EXPECT_FALSE(profile->sweepRunning());
        EXPECT_EQ(ui.pointers.back(), Pointer::Normal);
        ui.messages.clear();
        ui.kinds.clear();
        ui.onProcessEvents = nullptr;
    }
}

TEST_F(ProfileSweep, WhileASweepRunsCloseAndApplyAreRefusedAndStopStaysUsable) {
    load(kTwoPortInternal);
    reopen();
    ASSERT_EQ(controls().enterText("VexoEdit_stop", "1us"), std::nullopt);
    ASSERT_EQ(controls().setChecked("chk_Mode", true), std::nullopt);  // Continuous Sweep
    ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
    bool closed = false;
    profile->onCloseRequest([&] { closed = true; });
    ui.onProcessEvents = [&] {
        if (profile->completedSweeps() == 1) {
            EXPECT_FALSE(profile->mayClose());
            EXPECT_EQ(controls().click("b_Close"), std::nullopt);
            EXPECT_EQ(controls().enterText("VexoEdit_width(0)", "2us"), std::nullopt);
            EXPECT_TRUE(profile->b_meas.enabled);  // still the Stop button
            EXPECT_EQ(controls().click("b_Apply"), std::nullopt);
        }
        if (profile->completedSweeps() == 2) {
            EXPECT_EQ(controls().click("b_meas"), std::nullopt);
        }
    };
    measure();
    EXPECT_FALSE(closed);
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"Stop the measurement before applying the gate settings."});
    EXPECT_EQ(form.VexoEdit_width[0].value(), 1e-6);
    // Stop keeps the sweep under way: three complete sweeps.
    EXPECT_EQ(profile->completedSweeps(), 3);
    EXPECT_TRUE(profile->b_save.enabled);
    EXPECT_FALSE(profile->b_meas.enabled);  // the edit still waits for Apply
    EXPECT_TRUE(profile->mayClose());
    ASSERT_EQ(controls().click("b_Close"), std::nullopt);
    EXPECT_TRUE(closed);
}

TEST_F(ProfileSweep, TooManyPointsAreRefusedBeforeAnyInstrumentCall) {
    open(kTwoPortExternal);
    form.VexoEdit_prf.setValue(1);
    ASSERT_EQ(controls().enterText("VexoEdit_step", "10ps"), std::nullopt);
    ASSERT_EQ(controls().enterText("VexoEdit_stop", "25ms"), std::nullopt);
    bench.trace()->clear();
    measure();
    EXPECT_EQ(ui.messages, std::vector<std::string>{
                               "The number of points must be less than 16001 and greater than 1"});
    EXPECT_TRUE(bench.lines().empty());
    EXPECT_FALSE(profile->sweepRunning());
    EXPECT_EQ(profile->b_meas.caption, "Measure");
    EXPECT_TRUE(profile->mayClose());
}

TEST_F(ProfileSweep, FormatSwitchRedrawsWithoutTheInstrumentsAndKeepsTheMarker) {
    openSmall(kTwoPortExternal);
    measure();
    profile->display().moveMarker(marker().id, 0.3e-6);
    bench.trace()->clear();
    const int redraws = profile->display().redrawCount();
    ASSERT_EQ(controls().click("ob_format(2)"), std::nullopt);
    EXPECT_EQ(profile->display().redrawCount(), redraws + 1);
    EXPECT_EQ(profile->display().valueFormat(), 2);
    EXPECT_EQ(marker().x, 0.3e-6);
    EXPECT_TRUE(bench.lines().empty());
    // Edited fields set the axis, but the display never gets more points than values.
    ASSERT_EQ(controls().enterText("VexoEdit_step", "50ns"), std::nullopt);
    ASSERT_EQ(controls().click("ob_format(1)"), std::nullopt);
    EXPECT_EQ(trace().points, 11);
    ASSERT_EQ(controls().enterText("VexoEdit_step", "200ns"), std::nullopt);
    ASSERT_EQ(controls().click("ob_format(0)"), std::nullopt);
    EXPECT_EQ(trace().points, 6);
    // Another parameter selected: the data are not redrawn as if they were its.
    ASSERT_EQ(controls().select("cmb_param", 1), std::nullopt);
    ASSERT_EQ(controls().click("ob_format(2)"), std::nullopt);
    EXPECT_EQ(profile->display().redrawCount(), redraws + 3);
    EXPECT_EQ(profile->display().valueFormat(), 0);
}

TEST_F(ProfileSweep, MarkerToADelayGoesThroughTheGateRule) {
    openSmall(kTwoPortExternal);
    EXPECT_EQ(controls().click("b_MarkerToDelay"), "Marker -> A Delay is disabled");
    measure();
    ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
    form.VexoEdit_prf.setValue(1e6);  // 340 degrees of 1 us: 0.9444 us
    for (const auto& [x, delay] : {std::pair{0.3456789e-6, 0.3456e-6}, {0.97e-6, 0.9444e-6}}) {
        profile->display().moveMarker(marker().id, x);
        profile->b_meas.enabled = true;
        ASSERT_EQ(controls().click("b_MarkerToDelay"), std::nullopt);
        EXPECT_DOUBLE_EQ(profile->VexoEdit_delay[1].value(), delay);
        EXPECT_FALSE(profile->b_meas.enabled);
        EXPECT_TRUE(profile->b_Apply.enabled);
    }
    // A new sweep disables it until its data are read.
    form.VexoEdit_prf.setValue(5000);
    bool disabled = false;
    ui.onProcessEvents = [&] { disabled = !profile->b_MarkerToDelay.enabled; };
    ASSERT_EQ(controls().click("b_Apply"), std::nullopt);
    measure();
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(profile->b_MarkerToDelay.enabled);
}

}  // namespace
}  // namespace zp::test
