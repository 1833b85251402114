// Measure/Stop in the profile window on the simulated bench: the running flag, Stop pressed from
// the event loop, what is refused while a sweep runs, the plot and the format rule, Marker -> A
// Delay.

#include <cmath>

#include "profile_fixture.h"

namespace zp::test {
namespace {

class ProfileSweep : public ProfileTest {
  protected:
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
    click("b_meas");
    const ProfileForm& p = *profile;
    g(ui.messages, p.profileData().size(), p.measuredParam(), ui.pointers);
    g.lines(shown(controls(), {"b_meas", "b_save", "b_MarkerToDelay", "pgb_meas"}));
    const DisplayTrace& t = trace();
    g(t.points, t.xStop, t.colour.red, t.colour.green, t.colour.blue, t.name, marker().x,
      marker().label);
}

// Pressed once or twice before the sweep looks again; no second sweep runs inside the first.
TEST_F(ProfileSweep, StopFromTheEventLoopEndsTheSweepOnceWithoutData) {
    Golden g(__FILE__);
    for (const int presses : {1, 2}) {
        openSmall(kTwoPortExternal);
        int passes = 0;
        ui.onProcessEvents = [&] {
            if (++passes != 3) return;
            for (int i = 0; i < presses; ++i) click("b_meas");
            g(profile->b_meas.caption);
        };
        click("b_meas");
        g(passes, ui.messages, profile->profileData().size(), profile->sweepRunning());
        ui.messages.clear();
        ui.onProcessEvents = nullptr;
    }
}

// While a sweep runs Close, Apply and Save Data are refused and Stop stays usable; Stop keeps the
// sweep under way (three complete sweeps), and the edit still waits for Apply. Then Save Data
// offers its dialog.
TEST_F(ProfileSweep, WhileASweepRunsCloseAndApplyAreRefusedAndStopStaysUsable) {
    Golden g(__FILE__);
    open(kTwoPortInternal);
    enter("VexoEdit_stop", "1us");
    ASSERT_EQ(controls().setChecked("chk_Mode", true), std::nullopt);  // Continuous Sweep
    click("b_Gates");
    bool closed = false;
    profile->onCloseRequest([&] { closed = true; });
    ui.onProcessEvents = [&] {
        if (profile->completedSweeps() == 1) {
            g(profile->mayClose());
            g(controls().click("b_Close"));
            g(controls().enterText("VexoEdit_width(0)", "2us"));
            g(profile->b_meas.enabled);  // still the Stop button
            g(controls().click("b_Apply"));
            g(profile->b_save.enabled, controls().click("b_save"), ui.saveFilters.size());
        }
        if (profile->completedSweeps() == 2) g(controls().click("b_meas"));
    };
    click("b_meas");
    g(closed, ui.messages, form.VexoEdit_width[0].value(), profile->completedSweeps());
    g(profile->b_save.enabled, profile->b_meas.enabled, profile->mayClose());
    click("b_save");
    click("b_Close");
    g(ui.saveFilters.size(), closed);
}

// A format switch redraws without the instruments and keeps the marker. Edited fields set the
// axis, but the display never gets more points than values; data of another parameter are not
// redrawn as if they were its.
TEST_F(ProfileSweep, FormatSwitchRedrawsWithoutTheInstrumentsAndKeepsTheMarker) {
    Golden g(__FILE__);
    openSmall(kTwoPortExternal);
    click("b_meas");
    profile->display().moveMarker(marker().id, 0.3e-6);
    bench.trace()->clear();
    const int redraws = profile->display().redrawCount();
    for (const auto& [step, format] :
         {std::pair{"", "ob_format(2)"}, {"50ns", "ob_format(1)"}, {"200ns", "ob_format(0)"}}) {
        if (*step != '\0') enter("VexoEdit_step", step);
        click(format);
        g(profile->display().redrawCount() - redraws, profile->display().valueFormat(), marker().x,
          trace().points);
    }
    ASSERT_EQ(controls().select("cmb_param", 1), std::nullopt);
    click("ob_format(2)");
    g(profile->display().redrawCount() - redraws, profile->display().valueFormat(), bench.lines());
}

// Marker -> A Delay goes through the gate rule (340 degrees of 1 us: 0.9444 us); a new sweep
// disables it until its data are read.
TEST_F(ProfileSweep, MarkerToADelayGoesThroughTheGateRule) {
    Golden g(__FILE__);
    openSmall(kTwoPortExternal);
    g(controls().click("b_MarkerToDelay"));
    click("b_meas");
    click("b_Gates");
    form.VexoEdit_prf.setValue(1e6);
    for (const double x : {0.3456789e-6, 0.97e-6}) {
        profile->display().moveMarker(marker().id, x);
        profile->b_meas.enabled = true;
        click("b_MarkerToDelay");
        g(x, profile->VexoEdit_delay[1].value(), profile->b_meas.enabled, profile->b_Apply.enabled);
    }
    form.VexoEdit_prf.setValue(5000);
    bool disabled = false;
    ui.onProcessEvents = [&] { disabled = !profile->b_MarkerToDelay.enabled; };
    click("b_Apply");
    click("b_meas");
    g(ui.messages, disabled, profile->b_MarkerToDelay.enabled);
}

}  // namespace
}  // namespace zp::test
