/*
 * Builds five frames of four gain option rows, each starting at Auto. On load it switches to
 * four-port captions, width and button positions when needed, then loads the selections from
 * ReceiverGains. The selections live in selected_, which the option rows are declared with. OK
 * copies the edited frames back into ReceiverGains and closes, Cancel closes without writing, and
 * Help opens the topic in the help file found on the bench.
 */
#include "forms/rx_gains_form.h"

#include <string>
#include <utility>

#include "instruments/help_file_query.h"

namespace zp {

namespace {

// Designed geometry in twips; frames sit side by side, the fifth beyond the designed width.
constexpr int kFrameLeft[RxGainsForm::kFrames] = {120, 1740, 3360, 4980, 6600};
constexpr int kFrameTop = 120;
constexpr int kFrameWidth = 1500;
constexpr int kFrameHeight = 1620;
constexpr int kOptionTop = 300;
constexpr int kOptionPitch = 330;
constexpr int kButtonTop = 1860;
constexpr int kButtonWidth = 780;
constexpr int kButtonHeight = 375;
// The two-port window is 6600 twips wide, so the fifth frame starts at its edge. The four-port
// width of 8220 equals 6600 + 1500 + 120, which fits that frame and a margin.
constexpr int kWindowWidth = 6600;
constexpr int kFourPortWidth = 8220;
constexpr int kWindowHeight = 2400;
constexpr int kOkLeft = 4860, kCancelLeft = 5700;
// In the four-port layout the buttons move right by 1620, the same amount the window grows.
constexpr int kFourPortOkLeft = 6480, kFourPortCancelLeft = 7320;

constexpr const char* kOptionCaptions[] = {"Low", "Medium", "High", "Auto"};
// The index of "Auto" among the option captions, and the highest gain code accepted.
constexpr int kAuto = 3;
constexpr const char* kTwoPortCaptions[] = {"A Receiver Gain", "R1 Receiver Gain",
                                            "R2 Receiver Gain", "B Receiver Gain",
                                            "R Receiver Gain"};
constexpr const char* kFourPortCaptions[] = {
    "A Receiver Gain", "B Receiver Gain", "C Receiver Gain", "D Receiver Gain", "R Receiver Gain"};

}  // namespace

RxGainsForm::RxGainsForm(PulsedModule& state, Bench& bench, Interaction& ui)
    : FormModel(ui), state_(state), bench_(bench) {
    declareControls();
}

void RxGainsForm::declareControls() {
    ControlRegistry& t = controls_;
    t.clear();
    t.window(
        f_ConfigRxGains,
        {"f_ConfigRxGains", "Receiver Gain Configuration", {0, 0, kWindowWidth, kWindowHeight}});
    for (int k = 0; k < kFrames; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const std::string n = std::to_string(k + 1);
        t.frame(frm_Gain[i], {"frm_Gain" + n,
                              kTwoPortCaptions[k],
                              {kFrameLeft[k], kFrameTop, kFrameWidth, kFrameHeight}});
        ob_Gain[i].clear();
        for (int row = 0; row < 4; ++row) {
            Control option;
            option.name = ControlRegistry::rowName("ob_Gain" + n, row);
            option.caption = kOptionCaptions[row];
            // Example: row 2 sits 300 + 330 * 2 = 960 twips below the frame's top.
            option.geometry = {120, kOptionTop + kOptionPitch * row, 1260, 255};
            ob_Gain[i].push_back(std::move(option));
        }
        // Every frame shows Auto until Form_Load replaces it with the stored code.
        selected_[i] = kAuto;
        // The handler does nothing, so a click only changes the frame's selection.
        t.optionRows("ob_Gain" + n, ob_Gain[i], selected_[i], "frm_Gain" + n, [](int) {});
    }
    // The fifth frame lies outside the designed window; only the four-port layout shows it.
    frm_Gain[4].visible = false;
    const auto button = [](int left) {
        return Geometry{left, kButtonTop, kButtonWidth, kButtonHeight};
    };
    t.button(b_help, {"b_help", "Help", button(120)}, "", [this] { b_help_Click(); });
    t.button(b_OKButton, {"b_OKButton", "OK", button(kOkLeft)}, "", [this] { b_OKButton_Click(); });
    t.button(b_CancelButton, {"b_CancelButton", "Cancel", button(kCancelLeft)}, "",
             [this] { b_CancelButton_Click(); });
}

void RxGainsForm::Form_Load() {
    if (state_.isFourPort()) {
        for (int k = 0; k < kFrames; ++k)
            frm_Gain[static_cast<std::size_t>(k)].caption = kFourPortCaptions[k];
        f_ConfigRxGains.geometry.width = kFourPortWidth;
        frm_Gain[4].visible = true;
        b_OKButton.geometry.left = kFourPortOkLeft;
        b_CancelButton.geometry.left = kFourPortCancelLeft;
    }
    for (int k = 0; k < editedFrames(); ++k) {
        const auto i = static_cast<std::size_t>(k);
        // If ReceiverGains is shorter than the edited frames, the missing entries read as -1 and
        // their frames show nothing selected.
        const int code = i < state_.ReceiverGains.size() ? state_.ReceiverGains[i] : -1;
        selected_[i] = code >= 0 && code <= kAuto ? code : -1;
    }
    notifyChanged();
}

void RxGainsForm::b_OKButton_Click() {
    for (int k = 0; k < editedFrames(); ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Frames with nothing selected, and entries beyond ReceiverGains' size, keep their stored
        // codes.
        if (selected_[i] >= 0 && i < state_.ReceiverGains.size())
            state_.ReceiverGains[i] = static_cast<std::int16_t>(selected_[i]);
    }
    requestClose();
}

void RxGainsForm::b_CancelButton_Click() {
    requestClose();
}

void RxGainsForm::b_help_Click() {
    HelpFileQuery help = queryHelpFile(bench_);
    ui_.showHelp({std::move(help.file), kHelpTopic, std::move(help.error)});
}

}  // namespace zp
