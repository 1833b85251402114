// Apply from the main window on the simulated bench: the enabling it leaves, its one message,
// the pointer, and what it takes back from the procedure.

#include <algorithm>

#include "form_fixture.h"

namespace zp::test {
namespace {

// The window on a simulated model, started and calculated.
struct Window {
    PulsedModule state;
    sim::SimBench bench;
    ScriptedInteraction ui;
    MainForm form{state, bench, ui};

    explicit Window(const char* model, sim::SimFaults faults = {})
        : bench(model, std::move(faults)) {
        form.Form_Load();
        form.b_calculate_Click();
        EXPECT_TRUE(form.b_apply.enabled) << model;
        ui.pointers.clear();
    }
    bool traced(const std::string& line) {
        return std::ranges::count(bench.trace()->lines(), line) > 0;
    }
};

// External, internal without generators, internal off; the generator at 12 (rows 2 and 3) or at
// 11 does not identify itself. Apply sets both ways what it leaves, redraws the duty cycle, and
// switches the display back on also after a failure.
TEST(ApplyFromTheWindow, EnablingMessageAndPointerOnEveryPath) {
    Golden g(__FILE__);
    const std::tuple<const char*, bool, bool, const char*> cases[] = {
        {"kt611", true, false, ""},          {"kt622", true, true, ""},
        {"kt622", false, false, ""},         {"kt611", true, false, "noidn:12"},
        {"kt611", false, false, "noidn:11"},
    };
    for (const auto& [model, pulsed, noPG, fault] : cases) {
        sim::SimFaults faults;
        if (*fault != '\0') faults.add(fault);
        Window w(model, std::move(faults));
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
}

// The internal generators keep widths on whole clock ticks (100 MHz); the window shows what they
// took as its own write, so no width rule runs (it would ask for a new Calculate). Receivers on
// "Auto" take the solver's attenuation for a 30 % duty cycle.
TEST(ApplyFromTheWindow, AcceptedWidthsComeBackWithoutTheEntryRules) {
    Window w("kt622");
    MainForm& form = w.form;
    ASSERT_EQ(form.VexoEdit_width[0].enter(1.2345e-6), std::nullopt);
    ASSERT_EQ(form.VexoEdit_width[1].enter(60e-6), std::nullopt);  // gates, 30 % duty cycle
    form.b_calculate_Click();
    ASSERT_FALSE(isTrue(w.state.NeedsCalculation));
    const std::vector<std::int16_t> zeros(w.state.RxSolveValues.size(), 0);
    ASSERT_EQ(w.state.RxSolveValues, zeros);
    form.b_Apply_Click();
    Golden g(__FILE__);
    g(w.ui.messages, form.VexoEdit_width[0].value(), form.VexoEdit_width[0].lastSource(),
      w.state.NeedsCalculation, form.b_apply.enabled, w.state.RxSolveValues);
}

// Run by the profile window after a change, Apply sends the fields as they stand with the last
// calculation's solution, whether or not a Calculate is due.
TEST(ApplyFromTheWindow, SendsTheFieldsWithoutLookingAtNeedsCalculation) {
    Window w("kt611");
    MainForm& form = w.form;
    ASSERT_EQ(form.VexoEdit_width[0].enter(2.5e-6), std::nullopt);
    ASSERT_FALSE(form.b_apply.enabled);
    form.b_Apply_Click();
    Golden g(__FILE__);
    g(w.ui.messages, w.traced("BUS 11 W \":SOUR:PULS:WIDT1 2.5E-06\\n\""), w.state.NeedsCalculation,
      form.b_apply.enabled, form.b_PulseProfile.enabled);
}

}  // namespace
}  // namespace zp::test
