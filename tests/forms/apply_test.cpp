// Apply from the main window on the simulated bench: the enabling it leaves, its one message,
// the pointer, and what it takes back from the procedure.

#include <algorithm>

#include "form_fixture.h"

namespace zp::test {
namespace {

// The window on a simulated model, started and calculated.
struct Calculated : Window {
    explicit Calculated(const char* model, const char* fault = "") : Window(model) {
        if (*fault != '\0') bench.sim().faults().add(fault);
        form.b_calculate_Click();
        EXPECT_TRUE(form.b_apply.enabled) << model;
        ui.pointers.clear();
    }
    bool traced(const std::string& line) { return std::ranges::count(bench.lines(), line) > 0; }
};

// External, internal without generators, internal off; the generator at 12 (rows 2 and 3) or at
// 11 does not identify itself. Apply sets both ways what it leaves, redraws the duty cycle, and
// switches the display back on also after a failure.
TEST(ApplyFromTheWindow, EveryPathAndWhatItTakesBack) {
    Golden g(__FILE__);
    const std::tuple<const char*, bool, bool, const char*> cases[] = {
        {"kt611", true, false, ""},          {"kt622", true, true, ""},
        {"kt622", false, false, ""},         {"kt611", true, false, "noidn:12"},
        {"kt611", false, false, "noidn:11"},
    };
    for (const auto& [model, pulsed, noPG, fault] : cases) {
        Calculated w(model, fault);
        MainForm& form = w.form;
        ASSERT_EQ(form.controls().setChecked("chk_pulsed", pulsed), std::nullopt);
        ASSERT_EQ(form.controls().setChecked("m_NoPG", noPG), std::nullopt);
        form.b_PulseProfile.enabled = form.m_PulseProfile.enabled = !pulsed || noPG;  // as not left
        form.lbl_DutyCycle.caption.clear();
        ASSERT_EQ(form.controls().click("b_apply"), std::nullopt);
        ASSERT_TRUE(form.lastApply());
        g(model, pulsed, noPG, fault, w.ui.messages, w.ui.kinds, w.ui.pointers);
        g(form.lastApply()->procedure, form.lastApply()->generatorRows,
          form.lastApply()->failure.has_value(), form.b_PulseProfile.enabled,
          form.m_PulseProfile.enabled, form.lbl_DutyCycle.caption.empty(),
          w.traced("ANA Application.setUpdateSwitch(true)"));
    }
    // The internal generators keep widths on whole clock ticks (100 MHz); the window shows what
    // they took as its own write, so no width rule runs (it would ask for a new Calculate).
    // Receivers on "Auto" take the solver's attenuation for a 30 % duty cycle. Run by the profile
    // window after a change, Apply sends the fields as they stand with the last calculation's
    // solution, whether or not a Calculate is due.
    Calculated internal("kt622");
    ASSERT_EQ(internal.form.VexoEdit_width[0].enter(1.2345e-6), std::nullopt);
    ASSERT_EQ(internal.form.VexoEdit_width[1].enter(60e-6), std::nullopt);  // 30 % duty cycle
    internal.form.b_calculate_Click();
    g(internal.state.NeedsCalculation, internal.state.RxSolveValues);
    internal.form.b_Apply_Click();
    g(internal.ui.messages, internal.form.VexoEdit_width[0].value(),
      internal.form.VexoEdit_width[0].lastSource(), internal.state.NeedsCalculation,
      internal.form.b_apply.enabled, internal.state.RxSolveValues);
    Calculated w("kt611");
    ASSERT_EQ(w.form.VexoEdit_width[0].enter(2.5e-6), std::nullopt);
    ASSERT_FALSE(w.form.b_apply.enabled);
    w.form.b_Apply_Click();
    g(w.ui.messages, w.traced("BUS 11 W \":SOUR:PULS:WIDT1 2.5E-06\\n\""), w.state.NeedsCalculation,
      w.form.b_apply.enabled, w.form.b_PulseProfile.enabled);
}

}  // namespace
}  // namespace zp::test
