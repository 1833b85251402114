/*
 * Builds the pulse configuration window's text from one read of the analyzer and shows it in a
 * single label. Form_Load queries the pulse summary through the bench. It then formats either the
 * reading (the period, then each output's state, delay, width and delay step in microseconds) or a
 * failure text, and records which it was in readFailed_. OK only closes.
 */
#include "forms/pulse_config_form.h"

#include "core/numeric.h"

namespace zp {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string micro(double seconds) {
    return generalText(seconds * 1000000.0) + " us";
}

std::string trueFalse(bool on) {
    return on ? "True" : "False";
}

}  // namespace

std::string pulseSummaryText(const PulseSummaryReading& r) {
    std::string text = "Pulse Period = " + micro(r.period) + kLineEnd + kLineEnd;
    for (std::size_t i = 0; i < r.outputs.size(); ++i) {
        const PulseOutputReading& g = r.outputs[i];
        // Outputs are numbered from 1 in the order the reading lists them.
        text += "PG Output #" + std::to_string(i + 1) + kLineEnd;
        text += "State =  " + trueFalse(g.on) + kLineEnd;
        text += "Delay = " + micro(g.delay) + kLineEnd;
        text += "Width = " + micro(g.width) + kLineEnd;
        text += "Delay Increment = " + micro(g.delayStep) + kLineEnd + kLineEnd;
    }
    return text + "Pulse Mode State = " + trueFalse(r.pulseMode) + kLineEnd;
}

std::string pulseSummaryFailureText(const std::string& error) {
    return std::string("The pulse configuration could not be read from the analyzer.") + kLineEnd +
           kLineEnd + error + kLineEnd;
}

PulseConfigForm::PulseConfigForm(Bench& bench, Interaction& ui) : FormModel(ui), bench_(bench) {
    declareControls();
}

void PulseConfigForm::declareControls() {
    ControlRegistry& t = controls_;
    t.clear();
    t.window(f_PulseConfig,
             {"f_PulseConfig", "Active Channel Pulse Configuration", {0, 0, 4200, 6240}});
    t.label(lbl_PulseConfig, {"lbl_PulseConfig", "Pulse Configuration", {240, 120, 3720, 5400}},
            "");
    t.button(b_OK, {"b_OK", "OK", {1500, 5640, 1215, 375}}, "", [this] { b_OK_Click(); });
}

void PulseConfigForm::Form_Load() {
    PulseSummaryQuery q = queryPulseSummary(bench_);
    // A failed query that carries no error text still gets the failure wording, followed by an
    // empty error line.
    readFailed_ = !q.reading;
    lbl_PulseConfig.caption =
        q.reading ? pulseSummaryText(*q.reading) : pulseSummaryFailureText(q.error.value_or(""));
    notifyChanged();
}

void PulseConfigForm::b_OK_Click() {
    requestClose();
}

}  // namespace zp
