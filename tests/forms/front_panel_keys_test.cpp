// Front-panel keys: the key table by window and exact field name, which window holds the hook
// through the profile window's life, and the keys that are swallowed.

#include "forms/front_panel_keys.h"

#include <stdexcept>

#include "form_fixture.h"
#include "forms/profile_form.h"

namespace zp::test {
namespace {

TEST(FrontPanelKeys, LettersFollowTheWindowAndTheExactFieldName) {
    const std::string freq = "GMk{BACKSPACE}", time = "num{BACKSPACE}";
    const std::tuple<KeyWindow, const char*, std::string> cases[] = {
        {KeyWindow::Main, "VexoEdit_prf", freq},       {KeyWindow::Main, "VexoEdit_IFBW", freq},
        {KeyWindow::Main, "VexoEdit_prfX", time},      {KeyWindow::Main, "VexoEdit_CWFreq", time},
        {KeyWindow::Profile, "VexoEdit_CWFreq", freq}, {KeyWindow::Profile, "VexoEdit_IFBW", time}};
    for (const auto& [window, control, typed] : cases) {
        std::string keys;  // the four keys, then codes that mean nothing (200 is not kilo)
        for (int code : {186, 194, 500, 209, 200, 0})
            keys += frontPanelKeystroke(code, window, control);
        EXPECT_EQ(keys, typed) << control;
    }
}

using FrontPanelHookWalk = FormTest;

// Start-up leaves the hook on the main window; the profile window holds it while it is shown and
// gives it back; exit lets go. Only the active window that holds the hook types.
TEST_F(FrontPanelHookWalk, HookFollowsTheProfileWindowAndSwallowsElsewhere) {
    FrontPanelHook& hook = form.frontPanelHook();
    // The kilo key with the low 16 bits set: only the high 16 bits are the code.
    const auto press = [&](KeyWindow active, const std::string& field) {
        return "[" + hook.translate(frontPanelKeyParameter(500) + 0xFFFF, active, field) + "]";
    };
    const KeyWindow main = keyWindowNamed(form.f_PulsedZentra.name);
    std::string walk = keyWindowName(hook.hooked()) + press(main, form.VexoEdit_prf.name()) +
                       press(keyWindowNamed("f_ConfigRx"), "VexoEdit_prf");
    hook.onChanged([&](KeyWindow w) { walk += std::string(" ") + keyWindowName(w); });
    ui.onShowModal = [&](FormModel& shown) {
        auto& profile = static_cast<ProfileForm&>(shown);
        walk += press(keyWindowNamed(profile.f_PulseProfile.name), profile.VexoEdit_CWFreq.name()) +
                press(main, "VexoEdit_prf");
    };
    form.m_PulseProfile_Click();
    walk += press(main, "VexoEdit_width(1)");
    // A profile window that cannot be shown gives the hook back all the same.
    ui.onShowModal = [](FormModel&) { throw std::runtime_error("no view"); };
    EXPECT_THROW(form.m_PulseProfile_Click(), std::runtime_error);
    form.Form_Unload();
    EXPECT_EQ(walk + press(main, "VexoEdit_prf"),
              "main[k][] none profile[k][] none main[m] none profile main none[]");
}

}  // namespace
}  // namespace zp::test
