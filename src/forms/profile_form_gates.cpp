// The profile window's gate editing: entry rules, point count, coupling, Apply Gate Settings,
// Show/Hide Gates and Marker -> A Delay.

#include <cmath>
#include <string>

#include "core/numeric.h"
#include "forms/main_form.h"
#include "forms/profile_form.h"
#include "forms/profile_form_layout.h"
#include "profile/profile_rules.h"

namespace zp {

namespace {

constexpr const char* kWidthLimitMessage =
    "The pulse width must be less than 90% of the pulse period (1/PRF)";
constexpr const char* kApplyWhileRunning =
    "Stop the measurement before applying the gate settings.";

}  // namespace

// ---- Gate entry rule.

void ProfileForm::gateEdited() {
    // Measuring needs the edited values applied first; a running sweep keeps its Stop button.
    if (!sweepRunning_) b_meas.enabled = false;
    // Apply stays enabled until b_Apply_Click succeeds and disables it.
    b_Apply.enabled = true;
}

void ProfileForm::widthRule(int row) {
    gateEdited();
    MainForm::SNormalizeValue(VexoEdit_width.at(static_cast<std::size_t>(row)));
    shareRowChange(VexoEdit_width, row);
}

void ProfileForm::delayRule(int row) {
    gateEdited();
    EntryField& delay = VexoEdit_delay.at(static_cast<std::size_t>(row));
    MainForm::SNormalizeValue(delay);
    // A delay later than 340 degrees of the pulse period at the current PRF is moved back to that
    // limit, then normalized again with false.
    if (isTooLateFor340Degrees(delay.value(), prf())) {
        delay.setValue(pullBackTo340Degrees(delay.value(), prf()));
        MainForm::SNormalizeValue(delay, false);
    }
    shareRowChange(VexoEdit_delay, row);
}

// Copies the changed row's value to every row that the main window lists as sharing its output.
// Rows past this window's own count are skipped. With an external pulse generator, rows that
// already hold the value are left as they are; with the internal one, every shared row is set.
void ProfileForm::shareRowChange(std::deque<EntryField>& column, int row) {
    const double value = column[static_cast<std::size_t>(row)].value();
    const bool external = main_.state().UseInternalPG == kUnchecked;
    for (int k : main_.sharedRows(row)) {
        if (k >= rowCount()) continue;
        EntryField& other = column[static_cast<std::size_t>(k)];
        if (external && other.value() == value) continue;
        other.setValue(value);
    }
}

void ProfileForm::stopRule() {
    if (isTooLateFor340Degrees(VexoEdit_stop.value(), prf()))
        VexoEdit_stop.setValue(pullBackTo340Degrees(VexoEdit_stop.value(), prf()));
}

void ProfileForm::SUpdateNumPoints() {
    StepCount = stepCount(VexoEdit_start.value(), VexoEdit_stop.value(), VexoEdit_step.value());
    // The label shows StepCount + 1 because a sweep includes both ends: 100 steps give 101 points.
    lbl_NumPoints[1].caption = std::to_string(StepCount + 1);
}

// ---- Coupling.

void ProfileForm::chk_coupled_Click() {
    if (chk_coupled.checked()) {
        const Rows rows = paramRows();
        // With no reference row, or a disabled one, coupling changes no offset and no floor, and
        // only the point count is updated.
        if (rows.ref < 0 || !rowEnabled(rows.ref)) {
            SUpdateNumPoints();
            return;
        }
        // Offset = reference delay - test delay. Example: reference 1e-6 s and test 3e-6 s give
        // -2e-6 s, so the start field is floored and set to 2e-6 s.
        CoupleOffset = VexoEdit_delay[rows.ref].value() - VexoEdit_delay[rows.test].value();
        if (CoupleOffset < 0.0) {
            // The reference gate's delay, start + offset, must never go below 0.
            setStartFloor(std::abs(CoupleOffset));
            VexoEdit_start.setValue(std::abs(CoupleOffset));
            SUpdateNumPoints();
            return;
        }
    }
    // Reached when coupling is unchecked or the offset is 0 or more; in both cases Start may go
    // down to 0.
    setStartFloor(0.0);
    SUpdateNumPoints();
}

// ---- Apply Gate Settings.

double ProfileForm::FMaxPulseWidth() const {
    // Row 0 always counts, whether or not it is enabled. Rows 1 and up count only when enabled.
    // at(0) throws if there are no rows.
    double widest = VexoEdit_width.at(0).value();
    for (int k = 1; k < rowCount(); ++k) {
        const EntryField& f = VexoEdit_width[static_cast<std::size_t>(k)];
        if (f.enabled() && f.value() > widest) widest = f.value();
    }
    return widest;
}

bool ProfileForm::FPulseWidthOK(double prf) {
    // The comparison is strict. Example: at a PRF of 1e5 the limit is 0.9 * 1e-5 = 9e-6 s, so a
    // widest gate of exactly 9e-6 s is refused with the warning.
    if (0.9 * (1.0 / prf) > FMaxPulseWidth()) return true;
    ui_.message(kWidthLimitMessage, MessageKind::Warning);
    return false;
}

void ProfileForm::SDutyCycleLabel() {
    std::string text;
    for (int k = 0; k < rowCount(); ++k) {
        const EntryField& width = VexoEdit_width[static_cast<std::size_t>(k)];
        if (!width.enabled()) continue;
        text += lbl_gate[static_cast<std::size_t>(k)].caption;
        // Duty cycle in percent = width * PRF * 100, rounded half-even to 4 digits. Example: a
        // width of 1e-6 s at a PRF of 1e5 gives 10%. The caption already ends with " :", so a line
        // reads "A IF Gate :10%".
        text += generalText(roundHalfEven(width.value() * 100.0 * prf(), 4));
        text += "%\n";
    }
    lbl_DutyCycle.caption = text;
}

void ProfileForm::b_Apply_Click() {
    if (sweepRunning_) {
        ui_.message(kApplyWhileRunning, MessageKind::Information);
        return;
    }
    if (!FPulseWidthOK(prf())) return;
    // Only rows that both windows have are copied. Delays are copied before widths, and both are
    // copied before the main window's Apply runs, so it applies the values edited here.
    const int rows = std::min(rowCount(), main_.rowCount());
    for (int i = 0; i < rows; ++i) main_.VexoEdit_delay[i].setValue(VexoEdit_delay[i].value());
    for (int i = 0; i < rows; ++i) main_.VexoEdit_width[i].setValue(VexoEdit_width[i].value());
    main_.b_Apply_Click();
    SDutyCycleLabel();
    main_.lbl_DutyCycle.caption = lbl_DutyCycle.caption;
    b_meas.enabled = true;
    b_Apply.enabled = false;
    // Unlike chk_coupled_Click, here the start floor is set to |offset| whatever the offset's
    // sign.
    if (chk_coupled.checked() && chk_coupled.enabled) {
        const Rows r = paramRows();
        if (r.ref >= 0 && rowEnabled(r.ref)) {
            CoupleOffset = VexoEdit_delay[r.ref].value() - VexoEdit_delay[r.test].value();
            setStartFloor(std::abs(CoupleOffset));
            VexoEdit_start.setValue(std::abs(CoupleOffset));
        }
    }
    // Called last, after the main window and this window are both updated.
    main_.notifyChanged();
}

// ---- Show/Hide Gates.

void ProfileForm::b_Gates_Click() {
    // The current state is read from the caption. Hiding the gates gives the trace back
    // TraceHeight, not the designed height.
    if (b_Gates.caption == "Show Gates") {
        frm_gates.visible = true;
        tr_PulseProfile.geometry.height = profile_layout::kTraceWithGates;
        b_Gates.caption = "Hide Gates";
    } else {
        frm_gates.visible = false;
        tr_PulseProfile.geometry.height = TraceHeight;
        b_Gates.caption = "Show Gates";
    }
}

// ---- Marker -> A Delay: the marker's time becomes the A gate's delay, through its entry rule.

void ProfileForm::b_MarkerToDelay_Click() {
    // Row 1 is the A gate, as its caption shows. Nothing happens before a trace exists or when
    // there are fewer than two rows.
    constexpr int kRowA = 1;
    if (traceId_ < 0 || rowCount() <= kRowA) return;
    const double x = display_.markerPosition(markerId_, traceId_);
    // The marker time goes through the delay field's entry rule, like a typed value. A rejection
    // message comes back and is shown as a warning.
    if (std::optional<std::string> why = VexoEdit_delay[kRowA].enter(x, ChangeSource::Program))
        ui_.message(*why, MessageKind::Warning);
}

}  // namespace zp
