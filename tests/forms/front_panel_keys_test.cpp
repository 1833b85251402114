// Front-panel keys: the key table by window and exact field name, which window holds the hook
// through the profile window's life, and the keys that are swallowed.

#include "forms/front_panel_keys.h"
#include "form_fixture.h"
#include "forms/profile_form.h"

namespace zp::test {
namespace {

// Every key code of interest, then codes that mean nothing (200 is not the kilo key).
std::string allKeys(KeyWindow window, const char* control) {
    std::string typed;
    for (int code : {186, 194, 500, 209, 200, 0, -186})
        typed += frontPanelKeystroke(code, window, control) + "|";
    return typed;
}

TEST(FrontPanelKeys, LettersFollowTheWindowAndTheExactFieldName) {
    const std::string frequency = "G|M|k|{BACKSPACE}||||";
    const std::string time = "n|u|m|{BACKSPACE}||||";
    const struct {
        KeyWindow window;
        const char* control;
        const std::string& typed;
    } cases[] = {
        {KeyWindow::Main, "VexoEdit_prf", frequency},
        {KeyWindow::Main, "VexoEdit_IFBW", frequency},
        {KeyWindow::Main, "VexoEdit_prfX", time},
        {KeyWindow::Main, "vexoedit_prf", time},
        {KeyWindow::Main, "VexoEdit_pri", time},
        {KeyWindow::Main, "VexoEdit_width(0)", time},
        {KeyWindow::Main, "VexoEdit_CWFreq", time},
        {KeyWindow::Profile, "VexoEdit_CWFreq", frequency},
        {KeyWindow::Profile, "VexoEdit_IFBW", time},
        {KeyWindow::Profile, "VexoEdit_start", time},
    };
    for (const auto& c : cases) EXPECT_EQ(allKeys(c.window, c.control), c.typed) << c.control;
}

using FrontPanelHookWalk = FormTest;

// Start-up leaves the hook on the main window; the profile window holds it while it is shown and
// gives it back; exit lets go. Only the active window that holds the hook types.
TEST_F(FrontPanelHookWalk, HookFollowsTheProfileWindowAndSwallowsElsewhere) {
    FrontPanelHook& hook = form.frontPanelHook();
    // The kilo key with the low 16 bits set: only the high 16 bits are the code.
    const std::int32_t kilo = frontPanelKeyParameter(fpkey::kKiloMilli) + 0xFFFF;
    const auto press = [&](KeyWindow active, const std::string& field) {
        return "[" + hook.translate(kilo, active, field) + "]";
    };
    // The windows and fields by the names the models give them.
    const KeyWindow main = keyWindowNamed(form.f_PulsedZentra.name);
    const std::string prf = form.VexoEdit_prf.name();
    std::string walk =
        keyWindowName(hook.hooked()) + press(main, prf) + press(keyWindowNamed("f_ConfigRx"), prf);
    hook.onChanged([&](KeyWindow w) { walk += std::string(" ") + keyWindowName(w); });
    ui.onShowModal = [&](FormModel& shown) {
        auto& profile = static_cast<ProfileForm&>(shown);
        walk += press(keyWindowNamed(profile.f_PulseProfile.name), profile.VexoEdit_CWFreq.name()) +
                press(main, prf);
    };
    form.m_PulseProfile_Click();
    walk += press(KeyWindow::Main, "VexoEdit_width(1)") + press(KeyWindow::Profile, "");
    form.Form_Unload();
    walk += press(KeyWindow::Main, "VexoEdit_prf");
    EXPECT_EQ(walk, "main[k][] none profile[k][] none main[m][] none[]");
}

// The Front Panel entry exists on the simulated bench only.
TEST_F(FrontPanelHookWalk, FrontPanelEntryOnlyOnTheSimulatedBench) {
    EXPECT_EQ(form.controls().refusal("m_FrontPanel"), std::nullopt);
    struct RealBench : ModelBench {
        bool simulated() const override { return false; }
    } real;
    MainForm onReal{state, real, ui};
    onReal.Form_Load();
    EXPECT_EQ(onReal.controls().refusal("m_FrontPanel"), "Front Panel is disabled");
    EXPECT_FALSE(onReal.m_FrontPanel.visible);
}

}  // namespace
}  // namespace zp::test
