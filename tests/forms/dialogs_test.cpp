// The main window's small dialogs, opened from their menu entries: receiver gains (what OK
// writes, what Cancel keeps, a stored code no option names) and the pulse configuration summary.
// The About box is checked through the command line.

#include <sstream>

#include "form_fixture.h"
#include "forms/pulse_config_form.h"
#include "forms/rx_gains_form.h"

namespace zp::test {
namespace {

using Dialogs = FormTest;

// Gains as digits, one per entry; clicks separated by blanks, the last one closes. A code no
// option names selects nothing and is kept; a four-port has entries 0 to 4 only (R2, R3 and R4 keep
// theirs).
TEST_F(Dialogs, GainDialogWritesOnlyTheEditedFramesOnOk) {
    Golden g(__FILE__);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {kTwoPortExternal, "3333", "ob_Gain2(2) b_help b_OKButton"},
        {kTwoPortExternal, "0123", "ob_Gain1(3) ob_Gain4(0) b_CancelButton"},
        {kTwoPortExternal, "7923", "ob_Gain3(0) b_OKButton"},
        {kFourPortThreeSources, "33339111", "ob_Gain5(1) ob_Gain4(0) b_OKButton"}};
    for (const auto& [model, stored, clicks] : cases) {
        load(model);
        state.ReceiverGains.clear();
        for (const char* d = stored; *d != '\0'; ++d)
            state.ReceiverGains.push_back(static_cast<std::int16_t>(*d - '0'));
        ui.onShowModal = [&](FormModel& m) {
            auto& d = dynamic_cast<RxGainsForm&>(m);
            std::vector<std::string> frames;
            std::vector<int> selected;  // -1 for none
            for (const Control& f : d.frm_Gain)
                if (f.visible) frames.push_back(f.caption);
            for (int k = 0; k < d.editedFrames(); ++k) selected.push_back(d.selected(k));
            g(model, frames, selected, d.f_ConfigRxGains.geometry.width,
              d.b_CancelButton.geometry.left);
            if (!d.frm_Gain[4].visible) g(d.controls().click("ob_Gain5(0)"));
            std::istringstream words(clicks);
            for (std::string click; words >> click;) g(click, d.controls().click(click));
            g(d.closeRequested());
        };
        ASSERT_EQ(form.controls().click("m_ConfigRx"), std::nullopt);
        g(state.ReceiverGains);
    }
    g(ui.helpCalls.size(), ui.helpCalls.at(0).topic);
}

// With the program's own timing solver, so that Apply runs to its end. Every line of the summary
// ends in CR LF; the calls, in order, once.
TEST(DialogsSolved, SummaryReadsTheAnalyzerOnEveryPathAndSaysWhenItCannot) {
    Golden g(__FILE__);
    Window w;
    const std::tuple<const char*, const char*, bool, bool> cases[] = {
        {"two-port, external path, not applied", kTwoPortExternal, false, false},
        {"two-port, internal path, applied", kTwoPortInternal, true, false},
        {"four-port, internal path, applied", kFourPortThreeSources, true, false},
        {"analyzer unreachable", kTwoPortInternal, false, true}};
    for (const auto& [title, model, apply, unreachable] : cases) {
        w.bench.use(model);
        w.form.Form_Load();
        if (apply) {
            for (int i = 0; i < 2; ++i) {
                ASSERT_EQ(w.form.VexoEdit_width[i].enter(i == 0 ? 3e-6 : 2.5e-7), std::nullopt);
                ASSERT_EQ(w.form.VexoEdit_delay[i].enter(i == 0 ? 1e-6 : 1.5e-6), std::nullopt);
            }
            w.form.b_calculate_Click();
            w.click("b_apply", std::nullopt);
        }
        w.bench.unreachable = unreachable;
        w.bench.trace()->clear();
        w.ui.onShowModal = [&](FormModel& m) {
            auto& d = dynamic_cast<PulseConfigForm&>(m);
            g("#", title, d.readFailed());
            g.lines(d.lbl_PulseConfig.caption);
        };
        w.click("m_PulseConfig", std::nullopt);
        w.bench.unreachable = false;
        if (model == kTwoPortExternal) g.lines(w.bench.lines());
    }
    g(w.ui.messages);
}

}  // namespace
}  // namespace zp::test
