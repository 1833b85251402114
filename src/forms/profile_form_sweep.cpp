// The profile window's measurement and display: Measure/Stop, the sweep's host, the plot and the
// format rule.

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "core/numeric.h"
#include "forms/main_form.h"
#include "forms/profile_form.h"
#include "instruments/instrument_error.h"
#include "profile/profile_format.h"
#include "profile/profile_rules.h"

namespace zp {

namespace {

// Shown only when an aborted sweep ran with the external pulse generator; with the internal one an
// abort passes silently.
constexpr const char* kAborted = "Measurement Aborted";
// The busy pointer cycles through these three frames, one step per yield.
constexpr Pointer kWaitFrames[] = {Pointer::Wait1, Pointer::Wait2, Pointer::Wait3};

}  // namespace

// Everything the sweep reads, gathered once at the Measure press and passed to runProfileSweep.
SweepSettings ProfileForm::sweepSettings() const {
    SweepSettings s;
    s.state = main_.state();
    s.param = cmb_param.text();
    s.paramIndex = cmb_param.selected;
    s.srcPortEnabled = cmb_SrcPort.enabled;
    s.srcPortIndex = cmb_SrcPort.selected;
    s.cwFrequency = VexoEdit_CWFreq.value();
    s.stepCount = StepCount;
    s.modeChecked = chk_Mode.checked();
    s.noSWGating = main_.m_NoSWGating.checked;
    s.highestGateDelay = main_.FHighestGateDelay();
    return s;
}

void ProfileForm::b_meas_Click() {
    // A press while the sweep runs only asks it to stop; it never starts another.
    if (sweepRunning_) {
        stopRequested_ = true;
        b_meas.caption = "Measure";
        return;
    }
    const SweepSettings settings = sweepSettings();
    // The parameter, start and step at the press are kept apart from the controls. dataRead labels
    // the data with these even if the fields are edited while the sweep runs.
    sweepParamIndex_ = settings.paramIndex;
    sweepParam_ = settings.param;
    sweepStart_ = VexoEdit_start.value();
    sweepStep_ = VexoEdit_step.value();
    sweepRunning_ = true;
    stopRequested_ = false;
    completedSweeps_ = 0;
    b_meas.caption = "Stop";
    waitFrame_ = 0;
    yieldPointer();
    // Unless the points rule refuses the step count, the data-dependent buttons stay off until
    // dataRead turns them on again.
    if (!pointsRuleRefusal(settings.stepCount)) {
        b_MarkerToDelay.enabled = false;
        b_save.enabled = false;
    }
    SweepOutcome outcome;
    try {
        // runProfileSweep calls back into this form as its host for yields, gate values, progress
        // and data. A second press reaches the stop branch above through the events that yield
        // processes.
        outcome = runProfileSweep(main_.bench(), settings, *this);
    } catch (const InstrumentError& e) {
        // Every exception becomes a failure, so endSweep always runs and the button, pointer and
        // flags are restored.
        outcome.failure = ProcedureFailure{e.number(), e.description()};
    } catch (const std::exception& e) {
        outcome.failure = ProcedureFailure{0, e.what()};
    }
    endSweep(outcome, settings.state.UseInternalPG != kChecked);
}

void ProfileForm::endSweep(const SweepOutcome& outcome, bool external) {
    sweepRunning_ = false;
    stopRequested_ = false;
    pgb_meas.visible = false;
    b_meas.caption = "Measure";
    // Gate edits made while it ran still wait for Apply Gate Settings.
    b_meas.enabled = !b_Apply.enabled;
    waitFrame_ = 0;
    ui_.setPointer(Pointer::Normal);
    // A failure message takes precedence over the abort notice.
    if (outcome.failure) {
        ui_.message(outcome.failure->description, MessageKind::Warning);
    } else if (outcome.aborted && external) {
        ui_.message(kAborted, MessageKind::Warning);
    }
}

// ---- The sweep's host.

void ProfileForm::yieldPointer() {
    // Cycles 1, 2, 3, 1 and so on: from 0 (set at the press) the first call gives 1, from 3 it
    // wraps to 1, and the array index is one less.
    waitFrame_ = waitFrame_ % 3 + 1;
    ui_.setPointer(kWaitFrames[waitFrame_ - 1]);
}

void ProfileForm::yield() {
    yieldPointer();
    notifyChanged();
    // Lets queued window events run, among them a Stop press that sets stopRequested_.
    ui_.processEvents();
}

double ProfileForm::gateWidth(int row) {
    // A row outside this window's gates reads as 0 instead of failing.
    if (row < 0 || row >= rowCount()) return 0.0;
    return VexoEdit_width[static_cast<std::size_t>(row)].value();
}

double ProfileForm::gateDelay(int row) {
    if (row < 0 || row >= rowCount()) return 0.0;
    return VexoEdit_delay[static_cast<std::size_t>(row)].value();
}

void ProfileForm::progressStart(std::int64_t maximum) {
    pgb_meas.maximum = maximum;
    pgb_meas.value = 0;
    pgb_meas.visible = true;
}

void ProfileForm::progress(std::int64_t value) {
    pgb_meas.value = value;
}

void ProfileForm::progressEnd() {
    pgb_meas.visible = false;
}

void ProfileForm::dataRead(const ProfileData& data) {
    // Each completed sweep replaces the held data and tags it with the press-time parameter, start
    // and step. ob_format_Click compares that tag with the current selection.
    ProfileData_ = data;
    MeasParamIndex_ = sweepParamIndex_;
    measuredParam_ = sweepParam_;
    dataStart_ = sweepStart_;
    dataStep_ = sweepStep_;
    ++completedSweeps_;
    SPlotProfile();
    b_save.enabled = true;
    b_MarkerToDelay.enabled = true;
    notifyChanged();
}

// ---- Display.

void ProfileForm::declareTimeUnits() {
    display_.declareUnit("s");
    display_.declareUnitPrefix("p", 1e-12);
    display_.declareUnitPrefix("n", 1e-9);
    display_.declareUnitPrefix("u", 1e-6);
    display_.declareUnitPrefix("m", 0.001);
}

// Rebuilds the display from scratch and keeps the marker's x position across the rebuild once a
// data trace exists.
void ProfileForm::SPlotProfile() {
    const double start = VexoEdit_start.value();
    const double stop = VexoEdit_stop.value();
    double x = (start + stop) / 2.0;
    if (traceId_ >= 0) {
        try {
            x = display_.markerPosition(markerId_, traceId_);
        } catch (const std::out_of_range&) {
            // the marker went with a display cleared elsewhere: start in the middle again
        }
    }
    // The values are computed in the current format before the display is cleared.
    std::vector<double> values = plotValues(ProfileData_, currentFormat());
    display_.clear();

    // The edited fields set the x axis; the display never gets more points than values.
    const auto held = static_cast<std::int64_t>(values.size());
    std::int64_t points = held;
    try {
        // If stepCount returns 10, points becomes 11; with 8 values held the clamp cuts it to 8,
        // and with none it is 1. A range error keeps the held count.
        points = stepCount(start, stop, VexoEdit_step.value()) + 1;
    } catch (const RangeError&) {
    }
    points = std::clamp<std::int64_t>(points, 1, std::max<std::int64_t>(held, 1));
    traceId_ = display_.addTrace(start, stop, static_cast<std::int32_t>(points));
    display_.setTraceColour(traceId_, kTraceColour);
    display_.setTraceValues(std::move(values), traceId_);
    display_.setValueFormat(currentFormat());
    declareTimeUnits();
    display_.setTraceName(measuredParam_, traceId_);
    markerId_ = display_.addMarker(false, x, traceId_);
    display_.setMarkerOption(false, markerId_, traceId_);
    display_.setMarkerLabel("point-in-pulse marker", markerId_, traceId_);
    display_.redraw();
}

void ProfileForm::ob_format_Click() {
    // Only the data of the parameter still selected are redrawn.
    // Save Data is also disabled by an edited time axis; the data can still be shown.
    const bool measured = b_save.enabled || (!sweepRunning_ && !ProfileData_.empty());
    if (measured && cmb_param.selected == MeasParamIndex_) SPlotProfile();
}

}  // namespace zp
