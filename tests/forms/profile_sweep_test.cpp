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

// A completed sweep keeps the data and draws them; the wait pointer turns through its three
// frames and ends as the normal pointer.
TEST_F(ProfileSweep, ACompletedSweepKeepsTheDataAndDrawsThem) {
    Golden g(__FILE__);
    openSmall(kTwoPortExternal);
    measure();
    const ProfileForm& p = *profile;
    g(ui.messages, p.profileData().size(), p.measuredParam(), ui.pointers);
    g.lines(shown(controls(), {"b_meas", "b_save", "b_MarkerToDelay", "pgb_meas"}));
    const DisplayTrace& t = trace();
    g(t.points, t.xStop, t.colour.red, t.colour.green, t.colour.blue, t.name, marker().x,
      marker().label);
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
        // No second sweep ran inside the first.
        EXPECT_EQ(
            std::tuple(passes, ui.messages, profile->profileData().size(), profile->sweepRunning()),
            std::tuple(3, std::vector<std::string>{"Measurement Aborted"}, 0u, false));
        ui.messages.clear();
        ui.onProcessEvents = nullptr;
    }
}

// While a sweep runs Close and Apply are refused and Stop stays usable; Stop keeps the sweep
// under way (three complete sweeps), and the edit still waits for Apply.
TEST_F(ProfileSweep, WhileASweepRunsCloseAndApplyAreRefusedAndStopStaysUsable) {
    Golden g(__FILE__);
    load(kTwoPortInternal);
    reopen();
    ASSERT_EQ(controls().enterText("VexoEdit_stop", "1us"), std::nullopt);
    ASSERT_EQ(controls().setChecked("chk_Mode", true), std::nullopt);  // Continuous Sweep
    ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
    bool closed = false;
    profile->onCloseRequest([&] { closed = true; });
    ui.onProcessEvents = [&] {
        if (profile->completedSweeps() == 1) {
            g(profile->mayClose());
            g(controls().click("b_Close"));
            g(controls().enterText("VexoEdit_width(0)", "2us"));
            g(profile->b_meas.enabled);  // still the Stop button
            g(controls().click("b_Apply"));
        }
        if (profile->completedSweeps() == 2) g(controls().click("b_meas"));
    };
    measure();
    g(closed, ui.messages, form.VexoEdit_width[0].value(), profile->completedSweeps());
    g(profile->b_save.enabled, profile->b_meas.enabled, profile->mayClose());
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
    EXPECT_EQ(std::tuple(ui.messages, bench.lines().size(), profile->mayClose()),
              std::tuple(
                  std::vector<std::string>{
                      "The number of points must be less than 16001 and greater than 1"},
                  0u, true));
}

// A format switch redraws without the instruments and keeps the marker. Edited fields set the
// axis, but the display never gets more points than values; data of another parameter are not
// redrawn as if they were its.
TEST_F(ProfileSweep, FormatSwitchRedrawsWithoutTheInstrumentsAndKeepsTheMarker) {
    Golden g(__FILE__);
    openSmall(kTwoPortExternal);
    measure();
    profile->display().moveMarker(marker().id, 0.3e-6);
    bench.trace()->clear();
    const int redraws = profile->display().redrawCount();
    const std::pair<const char*, const char*> steps[] = {
        {"", "ob_format(2)"},
        {"50ns", "ob_format(1)"},
        {"200ns", "ob_format(0)"},
    };
    for (const auto& [step, format] : steps) {
        if (*step != '\0') {
            ASSERT_EQ(controls().enterText("VexoEdit_step", step), std::nullopt);
        }
        ASSERT_EQ(controls().click(format), std::nullopt);
        g(profile->display().redrawCount() - redraws, profile->display().valueFormat(), marker().x,
          trace().points);
    }
    ASSERT_EQ(controls().select("cmb_param", 1), std::nullopt);
    ASSERT_EQ(controls().click("ob_format(2)"), std::nullopt);
    g(profile->display().redrawCount() - redraws, profile->display().valueFormat(), bench.lines());
}

// Marker -> A Delay goes through the gate rule (340 degrees of 1 us: 0.9444 us); a new sweep
// disables it until its data are read.
TEST_F(ProfileSweep, MarkerToADelayGoesThroughTheGateRule) {
    Golden g(__FILE__);
    openSmall(kTwoPortExternal);
    g(controls().click("b_MarkerToDelay"));
    measure();
    ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
    form.VexoEdit_prf.setValue(1e6);
    for (const double x : {0.3456789e-6, 0.97e-6}) {
        profile->display().moveMarker(marker().id, x);
        profile->b_meas.enabled = true;
        ASSERT_EQ(controls().click("b_MarkerToDelay"), std::nullopt);
        g(x, profile->VexoEdit_delay[1].value(), profile->b_meas.enabled, profile->b_Apply.enabled);
    }
    form.VexoEdit_prf.setValue(5000);
    bool disabled = false;
    ui.onProcessEvents = [&] { disabled = !profile->b_MarkerToDelay.enabled; };
    ASSERT_EQ(controls().click("b_Apply"), std::nullopt);
    measure();
    g(ui.messages, disabled, profile->b_MarkerToDelay.enabled);
}

}  // namespace
}  // namespace zp::test
