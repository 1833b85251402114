// Timing rules, the duty-cycle text and Calculate on both solver paths: what the solver is given
// and what the window takes back.

#include <cmath>

#include "form_fixture.h"

namespace zp::test {
namespace {

class Calculate : public FormTest {
  protected:
    // Sets the width (and delay) of a row from code; a negative delay leaves it alone.
    void row(int r, double width, double delay = -1, bool enabled = true) {
        form.VexoEdit_width[r].setValue(width);
        form.VexoEdit_width[r].setEnabled(enabled);
        if (delay < 0) return;
        form.VexoEdit_delay[r].setValue(delay);
        form.VexoEdit_delay[r].setEnabled(enabled);
    }
    // Presses Calculate; notes what the person saw and whether a calculation is still due.
    void press(Golden& g) {
        form.b_calculate_Click();
        g(ui.messages, ui.kinds, ui.pointers, state.NeedsCalculation, form.b_apply.enabled);
        ui.messages.clear(), ui.kinds.clear(), ui.pointers.clear();
    }
    // The solved values the window keeps.
    void solved(Golden& g) {
        g(state.PRF, state.IFBWHz, state.SolvedIFCount, state.SolvedFreqOffset,
          state.ConverterDelay, state.GatedSolveTicks, state.IntSolveList1);
        g.lines(shown(form.controls(), {"VexoEdit_prf", "VexoEdit_pri", "VexoEdit_IFBW"}));
    }
};

// The automatic gain at the 50 kHz and 100 ns boundaries; the external path's decade, IF
// bandwidth (ties to even) and converter delay; a second press without a change solves nothing.
TEST_F(Calculate, EveryPathWhatTheSolverGetsAndWhatTheWindowKeeps) {
    Golden g(__FILE__);
    const double gains[][2] = {
        {50000, 0.999e-6}, {50000, 1e-6}, {50001, 0.999e-6}, {50001, 1e-7}, {50001, 99e-9}};
    for (const auto& [prf, narrowest] : gains) {
        state.PRF = prf;
        for (int r = 0; r < 5; ++r) row(r, r == 4 ? narrowest : 2e-6);
        g("auto gain", prf, narrowest, form.FAutoGain());
    }
    for (auto& width : form.VexoEdit_width) width.setValue(100e-9);  // fits 1 MHz
    for (const double prf : {999.0, 1000.0, 5000.0, 10000.0, 1e6, 500.0, 0.5}) {
        typePrf(prf);
        form.b_calculate_Click();
    }
    form.b_calculate_Click();
    type(form.VexoEdit_IFBW, 2500.5);
    form.m_ConverterMeas_Click();
    ASSERT_EQ(form.controls().setChecked("chk_FixedPRF", false), std::nullopt);
    form.b_calculate_Click();
    g(solver.created, solver.calls, ui.messages);
    solved(g);
    // The results go into the fields as program writes: no rule runs on them. The duty cycle lists
    // the enabled rows.
    load(kTwoPortExternal);
    form.VexoEdit_pri.setValue(123e-6);
    form.b_calculate_Click();  // an unmoved PRF leaves the interval alone
    solved(g);
    typePrf(5000);
    solver.prf = 6000.5;  // would be cut to 6000 by the PRF rule
    solver.ifbw = 3001;
    form.b_calculate_Click();
    solved(g);
    g(state.NeedsCalculation, form.b_apply.enabled);
    solver.prf.reset();
    typePrf(100000);
    for (int r : {0, 2, 3}) form.VexoEdit_width[r].setEnabled(false);
    row(1, 1.25e-6);
    row(4, 2.5e-6);
    form.b_calculate_Click();
    g(form.lbl_DutyCycle.caption);
    row(0, 1.234567e-6);
    form.SUpdateDutyCycle();
    g(form.lbl_DutyCycle.caption);
    // The internal paths get the clock and the gate rows.
    load(kTwoPortInternal);
    row(0, 8e-6, 9e-6);
    row(1, 1e-6);
    row(2, 1e-6, 2e-6);
    row(3, 3e-6);
    row(4, 5e-6, 4e-6, false);
    solver.ifbw = 2500.5;
    form.b_calculate_Click();
    solved(g);
    load(kTwoPortSlowClock);
    form.m_NoSWGating_Click();
    form.b_calculate_Click();
    solved(g);
    g(solver.calls);
    // The width limit is strict and counts row 0 even when disabled, an enabled gate row too, a
    // disabled one never. A failed solve is reported once and keeps the last good solution and the
    // fields as they were.
    load(kTwoPortExternal);
    solver.ifbw.reset();
    typePrf(100000);
    row(0, 8e-6);
    row(2, 20e-6, -1, false);
    row(3, 9e-6);
    g(form.FPulseWidthOK(100000));
    row(3, 8e-6);
    g(form.FPulseWidthOK(100000));
    row(0, 9e-6, -1, false);
    press(g);
    g(solver.created, state.PRF);
    load(kTwoPortExternal);
    press(g);  // a first solution to fall back on
    type(form.VexoEdit_width[1], 2e-6);
    state.SolvedIFCount = 3;
    solver.prf = 1234.0;
    solver.error = "solver exploded";
    press(g);
    solved(g);
    solver.error.reset();
    form.lbl_DutyCycle.caption.clear();
    typePrf(12345);
    solver.prf = 0.0;
    press(g);
    g(form.VexoEdit_prf.value(), form.lbl_DutyCycle.caption);
    solver.prf = std::nan("");
    for (const char* model : {kTwoPortExternal, kTwoPortInternal}) {
        load(model);
        press(g);
        g(state.PRF);
    }
    // No factory, and a factory that gives no solver.
    for (const MainForm::SolverFactory& factory :
         {MainForm::SolverFactory{},
          MainForm::SolverFactory{[] { return std::unique_ptr<TimingSolver>(); }}}) {
        Window w(kTwoPortExternal, factory);
        w.form.b_calculate_Click();
        g(w.ui.messages, w.state.NeedsCalculation);
    }
}

}  // namespace
}  // namespace zp::test
