#pragma once
// The dialog "Receiver Gain Configuration": one frame of Low/Medium/High/Auto option buttons per
// receiver. It edits the first four entries of ReceiverGains (five on a four-port analyzer) and
// writes them only on OK.

#include <array>
#include <deque>

#include "core/pulsed_module.h"
#include "forms/control_registry.h"
#include "forms/controls.h"
#include "instruments/bench.h"

namespace zp {

class RxGainsForm : public FormModel {
  public:
    static constexpr int kFrames = 5;

    RxGainsForm(PulsedModule& state, Bench& bench, Interaction& ui);

    // Four-port layout, then the selections from ReceiverGains. A code outside 0 to 3 (only a
    // hand-edited file holds one) selects nothing in its frame.
    void Form_Load();

    // ---- Controls, named as in the window; frame k holds ob_Gain<k>(0 .. 3).
    Control f_ConfigRxGains;
    std::array<Control, kFrames> frm_Gain;
    std::array<std::deque<Control>, kFrames> ob_Gain;
    Control b_help, b_OKButton, b_CancelButton;

    // ---- Handlers (the table runs them).
    // Stores each edited frame's selection; a frame with nothing selected keeps its entry.
    void b_OKButton_Click();
    void b_CancelButton_Click();
    void b_help_Click();

    // The selected row of frame k (0-based), -1 for none.
    int selected(int frame) const { return selected_[static_cast<std::size_t>(frame)]; }
    // The frames this analyzer edits: 4, or 5 on a four-port analyzer.
    int editedFrames() const { return state_.isFourPort() ? kFrames : kFrames - 1; }

    static constexpr int kHelpTopic = 1116;

  private:
    void declareControls();

    PulsedModule& state_;
    Bench& bench_;
    std::array<int, kFrames> selected_{};
};

}  // namespace zp
