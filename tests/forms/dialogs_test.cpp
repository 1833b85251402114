// The main window's small dialogs, opened from their menu entries: receiver gains (what OK
// writes, what Cancel keeps, a stored code no option names), the pulse configuration summary
// (expected/pulse_summary.txt) and the About box.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "form_fixture.h"
#include "forms/about_form.h"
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
    const struct {
        const char* model;
        std::vector<std::int16_t> stored;
        std::vector<const char*> clicks;
        const char* press;
        std::string captions;  // of the frames shown, then the selected rows
        std::vector<std::int16_t> after;
    } cases[] = {
        {kTwoPortExternal,
         {3, 3, 3, 3},
         {"ob_Gain2(2)"},
         "b_OKButton",
         "A Receiver Gain|R1 Receiver Gain|R2 Receiver Gain|B Receiver Gain|3333",
         {3, 2, 3, 3}},
        {kTwoPortExternal,
         {0, 1, 2, 3},
         {"ob_Gain1(3)", "ob_Gain4(0)"},
         "b_CancelButton",
         "A Receiver Gain|R1 Receiver Gain|R2 Receiver Gain|B Receiver Gain|0123",
         {0, 1, 2, 3}},
        // A code no option names selects nothing and is kept; the others are written.
        {kTwoPortExternal,
         {7, -1, 2, 3},
         {"ob_Gain3(0)"},
         "b_OKButton",
         "A Receiver Gain|R1 Receiver Gain|R2 Receiver Gain|B Receiver Gain|..23",
         {7, -1, 0, 3}},
        // Four-port: entries 0 to 4 only; R2, R3 and R4 keep theirs.
        {kFourPortThreeSources,
         {3, 3, 3, 3, 9, 1, 1, 1},
         {"ob_Gain5(1)", "ob_Gain4(0)"},
         "b_OKButton",
         "A Receiver Gain|B Receiver Gain|C Receiver Gain|D Receiver Gain|R Receiver Gain|3333.",
         {3, 3, 3, 0, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.press);
        load(c.model);
        state.ReceiverGains = c.stored;
        openWith<RxGainsForm>(form, ui, "m_ConfigRx", [&](RxGainsForm& d) {
            std::string shown;
            for (const Control& f : d.frm_Gain)
                if (f.visible) shown += f.caption + "|";
            for (int k = 0; k < d.editedFrames(); ++k)
                shown += d.selected(k) < 0 ? '.' : static_cast<char>('0' + d.selected(k));
            EXPECT_EQ(shown, c.captions);
            for (const char* click : c.clicks) EXPECT_EQ(d.controls().click(click), std::nullopt);
            EXPECT_EQ(d.controls().click(c.press), std::nullopt);
            EXPECT_TRUE(d.closeRequested());
        });
        EXPECT_EQ(state.ReceiverGains, c.after);
    }
    // Four-port widens the window to show the fifth frame; two-port cannot reach it.
    openWith<RxGainsForm>(form, ui, "m_ConfigRx", [](RxGainsForm& d) {
        EXPECT_EQ(d.f_ConfigRxGains.geometry.width, 8220);
        EXPECT_EQ(d.b_CancelButton.geometry.left, 7320);
        EXPECT_EQ(d.controls().click("b_help"), std::nullopt);
    });
    ASSERT_EQ(ui.helpCalls.size(), 1u);
    EXPECT_EQ(ui.helpCalls[0].topic, 1116);
    load(kTwoPortExternal);
    openWith<RxGainsForm>(form, ui, "m_ConfigRx", [](RxGainsForm& d) {
        EXPECT_EQ(d.controls().click("ob_Gain5(0)"),
                  "Low is not shown (R Receiver Gain is hidden)");
    });
}

// Compares with expected/<name>; ZP_UPDATE_EXPECTED=1 rewrites it from the code.
void expectFile(const std::string& actual, const std::string& name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "expected" / name;
    if (std::getenv("ZP_UPDATE_EXPECTED") != nullptr) std::ofstream(path) << actual;
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(actual, text.str()) << name;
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

TEST_F(Dialogs, AboutShowsTitleAndVersion) {
    openWith<AboutForm>(form, ui, "m_about", [](AboutForm& d) {
        EXPECT_EQ(d.lbl_title.caption + "|" + d.lbl_version.caption,
                  "Veltrix Zentra Pulsed Application|Version 4.0.5");
        EXPECT_EQ(d.controls().click("b_OK"), std::nullopt);
        EXPECT_TRUE(d.closeRequested());
    });
}

}  // namespace
}  // namespace zp::test
