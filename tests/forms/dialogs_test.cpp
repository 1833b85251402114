// The main window's small dialogs, opened from their menu entries: receiver gains (what OK
// writes, what Cancel keeps, a stored code no option names) and the pulse configuration summary
// (expected/pulse_summary.txt). The About box is checked through the command line.

#include <sstream>

#include "form_fixture.h"
#include "forms/pulse_config_form.h"
#include "forms/rx_gains_form.h"

namespace zp::test {
namespace {

using Dialogs = FormTest;

// Opens the entry's dialog and runs `script` on it while it is shown.
template <class Form>
void openWith(MainForm& form, ScriptedInteraction& ui, const char* entry,
              const std::function<void(Form&)>& script) {
    ui.onShowModal = [&](FormModel& shown) { script(dynamic_cast<Form&>(shown)); };
    ASSERT_EQ(form.controls().click(entry), std::nullopt);
    ui.onShowModal = {};
}

TEST_F(Dialogs, GainDialogWritesOnlyTheEditedFramesOnOk) {
    const std::string twoPort =
        "A Receiver Gain|R1 Receiver Gain|R2 Receiver Gain|B Receiver Gain|";
    const std::string fourPort =
        "A Receiver Gain|B Receiver Gain|C Receiver Gain|D Receiver Gain|R Receiver Gain|";
    // Gains as digits, one per entry; clicks separated by blanks, the last one closes.
    const struct {
        const char* model;
        const char* stored;
        const char* clicks;
        std::string shown;  // frames shown, selected rows ('.' for none), width, Cancel's left
        const char* after;
    } cases[] = {
        {kTwoPortExternal, "3333", "ob_Gain2(2) b_help b_OKButton", twoPort + "3333 6600 5700",
         "3233"},
        {kTwoPortExternal, "0123", "ob_Gain1(3) ob_Gain4(0) b_CancelButton",
         twoPort + "0123 6600 5700", "0123"},
        // A code no option names selects nothing and is kept; the others are written.
        {kTwoPortExternal, "7923", "ob_Gain3(0) b_OKButton", twoPort + "..23 6600 5700", "7903"},
        // Four-port: entries 0 to 4 only; R2, R3 and R4 keep theirs.
        {kFourPortThreeSources, "33339111", "ob_Gain5(1) ob_Gain4(0) b_OKButton",
         fourPort + "3333. 8220 7320", "33301111"},
    };
    const auto gains = [](std::string_view digits) {
        std::vector<std::int16_t> v;
        for (char d : digits) v.push_back(static_cast<std::int16_t>(d - '0'));
        return v;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        load(c.model);
        state.ReceiverGains = gains(c.stored);
        openWith<RxGainsForm>(form, ui, "m_ConfigRx", [&](RxGainsForm& d) {
            std::string shown;
            for (const Control& f : d.frm_Gain)
                if (f.visible) shown += f.caption + "|";
            for (int k = 0; k < d.editedFrames(); ++k)
                shown += d.selected(k) < 0 ? '.' : static_cast<char>('0' + d.selected(k));
            shown += " " + std::to_string(d.f_ConfigRxGains.geometry.width) + " " +
                     std::to_string(d.b_CancelButton.geometry.left);
            EXPECT_EQ(shown, c.shown);
            if (!d.frm_Gain[4].visible) {
                EXPECT_EQ(d.controls().click("ob_Gain5(0)"),
                          "Low is not shown (R Receiver Gain is hidden)");
            }
            std::istringstream clicks(c.clicks);
            for (std::string click; clicks >> click;)
                EXPECT_EQ(d.controls().click(click), std::nullopt) << click;
            EXPECT_TRUE(d.closeRequested());
        });
        EXPECT_EQ(state.ReceiverGains, gains(c.after));
    }
    ASSERT_EQ(ui.helpCalls.size(), 1u);
    EXPECT_EQ(ui.helpCalls[0].topic, 1116);
}

// With the program's own timing solver, so that Apply runs to its end.
TEST(DialogsSolved, SummaryReadsTheAnalyzerOnEveryPathAndSaysWhenItCannot) {
    PulsedModule state;
    ModelBench bench;
    ScriptedInteraction ui;
    MainForm form{state, bench, ui};
    const auto type = [](EntryField& f, double v) { ASSERT_EQ(f.enter(v), std::nullopt); };
    const struct {
        const char* title;
        const char* model;
        bool apply;
        bool unreachable;
    } cases[] = {
        {"two-port, external path, not applied", kTwoPortExternal, false, false},
        {"two-port, internal path, applied", kTwoPortInternal, true, false},
        {"four-port, internal path, applied", kFourPortThreeSources, true, false},
        {"analyzer unreachable", kTwoPortInternal, false, true},
    };
    std::string all;
    for (const auto& c : cases) {
        bench.use(c.model);
        form.Form_Load();
        if (c.apply) {
            type(form.VexoEdit_width[0], 3e-6);
            type(form.VexoEdit_delay[0], 1e-6);
            type(form.VexoEdit_width[1], 2.5e-7);
            type(form.VexoEdit_delay[1], 1.5e-6);
            form.b_calculate_Click();
            ASSERT_EQ(form.controls().click("b_apply"), std::nullopt);
        }
        bench.unreachable = c.unreachable;
        bench.trace()->clear();
        openWith<PulseConfigForm>(form, ui, "m_PulseConfig", [&](PulseConfigForm& d) {
            const std::string& text = d.lbl_PulseConfig.caption;
            EXPECT_EQ(d.readFailed(), c.unreachable);
            // Every line ends in CR LF; the file holds them as plain line ends.
            std::string lines;
            for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
                 at = end + 2)
                lines += text.substr(at, end - at) + "\n";
            EXPECT_EQ(lines.size() + std::count(text.begin(), text.end(), '\r'), text.size());
            all += std::string("# ") + c.title + "\n" + lines;
        });
        bench.unreachable = false;
        // The calls, in order, once.
        if (c.model == kTwoPortExternal)
            for (const std::string& line : bench.lines()) all += "> " + line + "\n";
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    expectFile(all, "pulse_summary.txt");
}

}  // namespace
}  // namespace zp::test
