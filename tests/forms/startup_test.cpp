// Start-up of the main window (layout by model, the analyzer calls, a failing analyzer), the
// measurement-mode menus and the help entry.

#include "form_fixture.h"
#include "instruments/instrument_error.h"

namespace zp::test {
namespace {

using Startup = FormTest;

// Start-up writes exactly these analyzer calls; scripts compare them.
TEST_F(Startup, RowsMenusAndAnalyzerCallsFollowTheModel) {
    const std::string idn = "ANA Application.hardwareInfo()";
    const std::vector<std::string> twoPort = {idn,
                                              "ANA Application.modelText() -> \"KT611A\"",
                                              "ANA Application.optionText() -> \"\"",
                                              "ANA Caps.sourceCount() -> 1",
                                              "ANA Caps.portCount() -> 2",
                                              "ANA Caps.hardwareValue() -> \"4\""};
    const std::vector<std::string> unlisted = {idn, "ANA Application.modelText() -> \"ZX20\"",
                                               "ANA Application.optionText() -> \"J55\""};
    const std::vector<std::string> fourPort = {idn,
                                               "ANA Application.modelText() -> \"KT655A\"",
                                               "ANA Application.optionText() -> \"K71 M83 M84\"",
                                               "ANA Caps.sourceCount() -> 3",
                                               "ANA Caps.portCount() -> 4",
                                               "ANA Caps.hardwareValue() -> \"5.0\""};
    const struct {
        const char* model;
        const std::vector<std::string>& trace;
        int rows;
        const char* row4;
        const char* lastRow;
        int height;
        bool listed;  // "No SW Gating" enabled, "Pulse Configuration..." shown
    } cases[] = {
        {kTwoPortExternal, twoPort, 5, "R2 IF Gate :", "R2 IF Gate :", 7240, true},
        {kUnlisted, unlisted, 5, "R2 IF Gate :", "R2 IF Gate :", 7240, false},
        {kFourPortThreeSources, fourPort, 6, "D IF Gate :", "R IF Gate :", 7600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        load(c.model);
        EXPECT_EQ(bench.lines(), c.trace);
        ASSERT_EQ(form.rowCount(), c.rows);
        EXPECT_EQ(form.VexoEdit_delay.size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(state.NumOutputs, c.rows);
        EXPECT_EQ(form.lbl_gate[0].caption, "Source Modulation :");
        EXPECT_EQ(form.lbl_gate[1].caption, "A IF Gate :");
        EXPECT_EQ(form.lbl_gate[4].caption, c.row4);
        EXPECT_EQ(form.lbl_gate.back().caption, c.lastRow);
        EXPECT_EQ(form.f_PulsedZentra.geometry.height, c.height);
        EXPECT_EQ(form.m_NoSWGating.enabled, c.listed);
        EXPECT_EQ(form.m_PulseConfig.visible, c.listed);
        EXPECT_EQ(form.m_PulseConfig.enabled, c.listed);
    }
    // The sixth row is a full row: placed, and its rules run.
    EXPECT_EQ(form.controls().fieldGeometry("VexoEdit_width(5)").top, 2280);
    EXPECT_EQ(form.b_close.geometry.top, 6240);
    const std::pair<const Control&, int> lefts[] = {
        {form.b_PulseProfile, 120}, {form.b_min, 3180}, {form.b_close, 4200}};
    for (const auto& [button, left] : lefts) EXPECT_EQ(button.geometry.left, left) << button.name;
    type(form.VexoEdit_width[5], 2e-6);
    EXPECT_EQ(form.VexoEdit_width[5].value(), 2e-6);
}

// Every start-up, also a second one, starts from the designed window.
TEST_F(Startup, StartsFromTheDesignedWindowWithApplyAndProfileDisabled) {
    typePrf(12345);
    form.m_NoPG_Click();
    form.b_calculate_Click();
    load(kFourPortThreeSources);
    load(kTwoPortExternal);
    EXPECT_EQ(form.rowCount(), 5);
    EXPECT_EQ(form.f_PulsedZentra.geometry.height, 7240);
    EXPECT_FALSE(form.m_NoPG.checked);
    EXPECT_EQ(form.lbl_gate[2].caption, "B IF Gate :");
    EXPECT_FALSE(form.b_apply.enabled);
    EXPECT_FALSE(form.m_PulseProfile.enabled);
    EXPECT_FALSE(form.b_PulseProfile.enabled);
    EXPECT_TRUE(isTrue(state.NeedsCalculation));
    EXPECT_TRUE(isTrue(state.FixedPRF));
    EXPECT_EQ(form.chk_FixedPRF.value, kChecked);
    EXPECT_EQ(state.ReceiverGains, std::vector<std::int16_t>(state.ReceiverNames.size(), 3));
    // The PRF rule has run once: the interval follows the designed PRF.
    EXPECT_EQ(form.VexoEdit_prf.value(), 5000);
    EXPECT_DOUBLE_EQ(form.VexoEdit_pri.value(), 1.0 / 5000);
}

TEST(FailingStartup, AnalyzerErrorPropagatesAndLeavesTheStateAlone) {
    for (const char* fault : {"analyzer:Application.modelText=-999 Analyzer not responding",
                              "analyzer:Caps.portCount=-999 Analyzer not responding"}) {
        SCOPED_TRACE(fault);
        PulsedModule state;
        state.PRF = 777.0;
        state.NumOutputs = 3;
        sim::SimFaults faults;
        faults.add(fault);
        ModelBench bench(kFourPortThreeSources, faults);
        ScriptedInteraction ui;
        MainForm form{state, bench, ui, makePassThroughSolver};
        try {
            form.Form_Load();
            ADD_FAILURE() << "start-up went on without an analyzer";
        } catch (const InstrumentError& e) {
            EXPECT_EQ(e.description(), "-999 Analyzer not responding");
        }
        EXPECT_EQ(state.PRF, 777.0);
        EXPECT_EQ(state.NumOutputs, 3);
        EXPECT_TRUE(state.ReceiverNames.empty());
        EXPECT_FALSE(isTrue(state.NeedsCalculation));
        EXPECT_EQ(form.rowCount(), 5);
        EXPECT_TRUE(form.b_apply.enabled);
    }
}

TEST_F(Startup, MeasurementModesToggleAndInvalidate) {
    const struct {
        MenuEntry MainForm::*entry;
        void (MainForm::*click)();
        bool applyAfter;
        bool profileAfter;
    } cases[] = {
        {&MainForm::m_NoSWGating, &MainForm::m_NoSWGating_Click, false, false},
        {&MainForm::m_ConverterMeas, &MainForm::m_ConverterMeas_Click, false, true},
        {&MainForm::m_NoPG, &MainForm::m_NoPG_Click, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((form.*c.entry).name);
        load(kTwoPortExternal);
        form.b_calculate_Click();
        form.b_PulseProfile.enabled = form.m_PulseProfile.enabled = true;  // as after Apply
        (form.*c.click)();
        EXPECT_TRUE((form.*c.entry).checked);
        EXPECT_TRUE(isTrue(state.NeedsCalculation));
        EXPECT_EQ(form.b_apply.enabled, c.applyAfter);
        EXPECT_EQ(form.b_PulseProfile.enabled, c.profileAfter);
        EXPECT_EQ(form.m_PulseProfile.enabled, c.profileAfter);
        EXPECT_EQ(form.m_ConfigPG.enabled, !form.m_NoPG.checked);
        EXPECT_EQ(form.frm_gates.enabled, !form.m_NoPG.checked);
        (form.*c.click)();
        EXPECT_FALSE((form.*c.entry).checked);
    }
    // Clearing "No Pulse Generators" unlocks the gates; the next Apply decides the profile.
    EXPECT_TRUE(form.m_ConfigPG.enabled);
    EXPECT_TRUE(form.frm_gates.enabled);
    EXPECT_FALSE(form.b_PulseProfile.enabled);
    EXPECT_TRUE(form.b_apply.enabled);

    // The pulsed-mode box only stores its value.
    form.b_calculate_Click();
    form.chk_pulsed.value = kUnchecked;
    form.chk_pulsed_Click();
    EXPECT_EQ(form.chk_pulsed.value, kUnchecked);
    EXPECT_FALSE(isTrue(state.NeedsCalculation));
    EXPECT_TRUE(form.b_apply.enabled);
}

// Help asks the analyzer for its file; when the query fails the view shows our own manual, and
// the request says why.
TEST_F(Startup, HelpAsksTheAnalyzerAndPassesItsError) {
    for (const char* model : {kFourPortThreeSources, kUnlisted}) {
        SCOPED_TRACE(model);
        load(model);
        bench.sim().trace()->clear();
        form.m_contents_Click();
        const std::vector<std::string> lines = bench.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "ANA Application.commandParser()");
        EXPECT_EQ(lines[1].rfind("ANA CommandParser.parse(\"DIAG:HELP:FILE?\") -> \"\\\"", 0), 0u)
            << lines[1];
    }
    bench.sim().faults().add("analyzer:CommandParser.parse=-113 Undefined header");
    EXPECT_NO_THROW(form.m_contents_Click());
    ASSERT_EQ(ui.helpCalls.size(), 3u);
    EXPECT_TRUE(ui.helpCalls[0].file.ends_with("/zentra-pulse.html")) << ui.helpCalls[0].file;
    EXPECT_EQ(ui.helpCalls[0].file.find_first_of("\"\n"), std::string::npos);
    EXPECT_EQ(ui.helpCalls[0].analyzerError, std::nullopt);
    EXPECT_EQ(ui.helpCalls[2].file, "");
    EXPECT_EQ(ui.helpCalls[2].analyzerError, "-113 Undefined header");
    for (const HelpRequest& call : ui.helpCalls) EXPECT_EQ(call.topic, 1114);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace zp::test
