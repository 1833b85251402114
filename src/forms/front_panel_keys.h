#pragma once
// The analyzer's front-panel keys in our entry fields. The analyzer's front-panel service posts
// every key press to the program as the message "WM_TS_FPKEY", the key code in the high 16 bits
// of its parameter. The unit-multiplier keys become the multiplier letter the focused field
// understands (frequency or time), the backspace key a backspace. Only the window that carries
// the hook reacts, and only while it is the program's active window: a key pressed while a
// dialog is up is swallowed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

inline constexpr const char* kFrontPanelKeyMessage = "WM_TS_FPKEY";
// The keystroke text of the backspace key; the multiplier keys give their letter.
inline constexpr const char* kBackspaceKeystroke = "{BACKSPACE}";

// The codes of the keys that do something in an entry field.
namespace fpkey {
inline constexpr int kGigaNano = 186;
inline constexpr int kMegaMicro = 194;
inline constexpr int kKiloMilli = 500;
inline constexpr int kBackspace = 209;
}  // namespace fpkey

// The message parameter for a key code, and back (the parameter integer-divided by 65536).
std::int32_t frontPanelKeyParameter(int code);
int frontPanelKeyCode(std::int32_t parameter);

// The windows that take front-panel keys; Other is any other window (a dialog, another program)
// or none at all.
enum class KeyWindow { Other, Main, Profile };

// By the window's control name: "f_PulsedZentra" is the main window, "f_PulseProfile" the
// profile window.
KeyWindow keyWindowNamed(std::string_view name);
const char* keyWindowName(KeyWindow window);

// A frequency field of the window, by the exact control name; every other field takes times.
bool isFrequencyField(KeyWindow window, std::string_view control);

// The keystroke for key `code` with `control` focused in `window`: a multiplier letter or
// kBackspaceKeystroke; empty for a code that means nothing.
std::string frontPanelKeystroke(int code, KeyWindow window, std::string_view control);

// Which window carries the hook. The main window takes it as the last step of its start-up,
// hands it to the profile window while that is shown and takes it back afterwards; nobody holds
// it at exit. At most one window holds it at a time.
class FrontPanelHook {
  public:
    using Listener = std::function<void(KeyWindow hooked)>;

    void install(KeyWindow window);
    // The window that holds the hook puts it back.
    void remove() { install(KeyWindow::Other); }
    KeyWindow hooked() const { return hooked_; }

    // What a front-panel key message does while `active` is the program's active window with
    // `control` focused: the keystroke for that field, or empty when the key is swallowed (the
    // active window does not hold the hook) or means nothing.
    std::string translate(std::int32_t parameter, KeyWindow active, std::string_view control) const;

    // Told after every change of the hooked window.
    void onChanged(Listener listener) { listeners_.push_back(std::move(listener)); }

  private:
    KeyWindow hooked_ = KeyWindow::Other;
    std::vector<Listener> listeners_;
};

}  // namespace zp
