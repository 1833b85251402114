/*
 * Turns the analyzer's front-panel key messages into keystroke text for the focused entry field. A
 * message parameter is reduced to its key code, which is looked up in a four-entry table. The
 * focused window and control then pick the frequency letter or the time letter. FrontPanelHook
 * records which window holds the hook and tells its listeners when that changes; translate gives
 * text only while the active window is the hooked one.
 */
#include "forms/front_panel_keys.h"

#include <array>

namespace zp {

namespace {

// Example: code 194 gives parameter 194 × 65536 = 12713984, and 12713984 / 65536 gives 194 again;
// integer division drops anything in the low 16 bits.
constexpr std::int32_t kCodeScale = 65536;

struct KeyLetters {
    int code;
    const char* frequency;
    const char* time;
};

constexpr std::array<KeyLetters, 4> kKeys{{
    {fpkey::kGigaNano, "G", "n"},
    {fpkey::kMegaMicro, "M", "u"},
    {fpkey::kKiloMilli, "k", "m"},
    {fpkey::kBackspace, kBackspaceKeystroke, kBackspaceKeystroke},
}};

}  // namespace

std::int32_t frontPanelKeyParameter(int code) {
    return code * kCodeScale;
}

int frontPanelKeyCode(std::int32_t parameter) {
    return parameter / kCodeScale;
}

KeyWindow keyWindowNamed(std::string_view name) {
    if (name == "f_PulsedZentra") return KeyWindow::Main;
    if (name == "f_PulseProfile") return KeyWindow::Profile;
    return KeyWindow::Other;
}

const char* keyWindowName(KeyWindow window) {
    switch (window) {
        case KeyWindow::Main:
            return "main";
        case KeyWindow::Profile:
            return "profile";
        case KeyWindow::Other:
            break;
    }
    return "none";
}

bool isFrequencyField(KeyWindow window, std::string_view control) {
    switch (window) {
        case KeyWindow::Main:
            return control == "VexoEdit_prf" || control == "VexoEdit_IFBW";
        case KeyWindow::Profile:
            return control == "VexoEdit_CWFreq";
        case KeyWindow::Other:
            break;
    }
    return false;
}

std::string frontPanelKeystroke(int code, KeyWindow window, std::string_view control) {
    for (const KeyLetters& key : kKeys) {
        // First match wins; e.g. code 194 with VexoEdit_prf focused in Main gives "M", with
        // VexoEdit_pri focused it gives "u".
        if (key.code == code) return isFrequencyField(window, control) ? key.frequency : key.time;
    }
    return {};
}

void FrontPanelHook::install(KeyWindow window) {
    // Re-installing the window already hooked returns here, so listeners hear only of real
    // changes.
    if (window == hooked_) return;
    hooked_ = window;
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i](hooked_);
}

std::string FrontPanelHook::translate(std::int32_t parameter, KeyWindow active,
                                      std::string_view control) const {
    if (hooked_ == KeyWindow::Other || active != hooked_) return {};
    return frontPanelKeystroke(frontPanelKeyCode(parameter), active, control);
}

}  // namespace zp
