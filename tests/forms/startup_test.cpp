// Start-up of the main window (layout by model, the analyzer calls, a failing analyzer), the
// measurement-mode menus and the help entry.

#include "form_fixture.h"
#include "instruments/instrument_error.h"

namespace zp::test {
namespace {

using Startup = FormTest;

// Start-up writes exactly these analyzer calls (scripts compare them); the layouts they give are
// in the whole views (json_test). The sixth row is a full row: its rules run. Every start-up,
// also a second one, starts from the designed window.
TEST_F(Startup, AnalyzerCallsAndEveryStartUpFromTheDesignedWindow) {
    Golden g(__FILE__);
    typePrf(12345);
    form.m_NoPG_Click();
    form.b_calculate_Click();
    for (const char* model : {kUnlisted, kFourPortThreeSources}) {
        load(model);
        g.lines(bench.lines());
    }
    type(form.VexoEdit_width[5], 2e-6);
    g(form.VexoEdit_width[5].value());
    load(kTwoPortExternal);
    g.lines(bench.lines());
    Window designed;
    EXPECT_EQ(controlsJson(form.controls()), controlsJson(designed.form.controls()));
    g(state.NeedsCalculation, state.FixedPRF, state.ReceiverGains);
}

// Help shows the file the analyzer names; when its query fails the view shows our own manual,
// and the request says why. Each mode toggles and invalidates; clearing "No Pulse Generators"
// unlocks the gates, and the next Apply decides the profile. The pulsed-mode box only stores its
// value.
TEST_F(Startup, HelpAndMeasurementModes) {
    Golden g(__FILE__);
    form.m_contents_Click();
    bench.sim().faults().add("analyzer:CommandParser.parse=-113 Undefined header");
    EXPECT_NO_THROW(form.m_contents_Click());
    for (const HelpRequest& call : ui.helpCalls)
        g(call.file.ends_with("/zentra-pulse.html"),
          call.file.find_first_of("\"\n") == std::string::npos, call.file.empty(),
          call.analyzerError, call.topic);
    g(ui.messages);
    for (void (MainForm::*click)() : {&MainForm::m_NoSWGating_Click,
                                      &MainForm::m_ConverterMeas_Click, &MainForm::m_NoPG_Click}) {
        load(kTwoPortExternal);
        form.b_calculate_Click();
        form.b_PulseProfile.enabled = form.m_PulseProfile.enabled = true;  // as after Apply
        for (int i = 0; i < 2; ++i) {
            (form.*click)();
            g(state.NeedsCalculation, form.m_NoSWGating.checked, form.m_ConverterMeas.checked,
              form.m_NoPG.checked, form.b_apply.enabled, form.b_PulseProfile.enabled,
              form.m_PulseProfile.enabled, form.m_ConfigPG.enabled, form.frm_gates.enabled);
        }
    }
    form.b_calculate_Click();
    form.chk_pulsed.value = kUnchecked;
    form.chk_pulsed_Click();
    g(form.chk_pulsed.value, state.NeedsCalculation, form.b_apply.enabled);
    // The identity is read whole before anything is touched: its last read failing throws the
    // analyzer's error and leaves the state and the window as they were.
    state.PRF = 777.0;
    const auto seen = [&] {
        g(state.PRF, state.NumOutputs, state.ReceiverNames, state.NeedsCalculation, form.rowCount(),
          form.b_apply.enabled);
    };
    seen();
    bench.use(kFourPortThreeSources);
    bench.sim().faults().add("analyzer:Caps.portCount=-999 Analyzer not responding");
    g(thrown<InstrumentError>([&] { form.Form_Load(); }));
    seen();
}

}  // namespace
}  // namespace zp::test
