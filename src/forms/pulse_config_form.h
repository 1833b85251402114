#pragma once
// The window "Active Channel Pulse Configuration": what the analyzer's internal pulse generators
// and signal processing module are set to on the current channel, read back when it opens.

#include <string>

#include "forms/control_registry.h"
#include "forms/controls.h"
#include "instruments/bench.h"
#include "instruments/pulse_summary_query.h"

namespace zp {

// The summary's text, lines ended by CR LF: the period, four generators, the pulse mode state.
std::string pulseSummaryText(const PulseSummaryReading& r);
// What the window says when the analyzer could not be read.
std::string pulseSummaryFailureText(const std::string& error);

class PulseConfigForm : public FormModel {
  public:
    PulseConfigForm(Bench& bench, Interaction& ui);

    // Reads the analyzer and shows the summary; an analyzer that cannot be read is said in the
    // label, and the window still opens.
    void Form_Load();

    Control f_PulseConfig, lbl_PulseConfig, b_OK;

    void b_OK_Click();
    // True when the last load could not read the analyzer.
    bool readFailed() const { return readFailed_; }

  private:
    void declareControls();

    Bench& bench_;
    bool readFailed_ = false;
};

}  // namespace zp
