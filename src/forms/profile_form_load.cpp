// The profile window's opening and closing, the parameter list and help.

#include <cmath>
#include <exception>

#include "forms/main_form.h"
#include "forms/profile_form.h"
#include "instruments/analyzer_connection.h"
#include "instruments/help_file_query.h"
#include "instruments/instrument_error.h"
#include "profile/param_gates.h"

namespace zp {

namespace {

// The measurement name that Form_Unload looks for in channel 32's parameter catalog; the delete
// command quotes the same name.
constexpr const char* kPipMeas = "PIP_MEAS";

// Selects `index` when the list has it; a stored index the list lacks keeps the selection.
void restoreIndex(ListBox& list, int index) {
    if (index >= 0 && index < static_cast<int>(list.entries.size())) list.selected = index;
}

}  // namespace

// restoreSettings runs the handlers of the parameter list, the coupled box and the format options.
// So the controls they touch (the coupled box's caption and state, and the gates copied from the
// main window) are prepared before it.
void ProfileForm::Form_Load() {
    PulsedModule& s = main_.state();
    ui_.setPointer(Pointer::Normal);
    if (s.isFourPort()) applyFourPortLayout();

    // With the internal pulse generator the mode box means continuous sweeping, and coupling is
    // hidden and disabled. The later test of chk_coupled.enabled then also skips coupling
    // start-up.
    const bool internal = s.UseInternalPG == kChecked;
    chk_Mode.caption = internal ? "Continuous Sweep" : "Fast Mode";
    chk_coupled.enabled = !internal;
    chk_coupled.visible = !internal;

    declareTimeUnits();
    cmb_SrcPort.selected = 0;
    TraceHeight = tr_PulseProfile.geometry.height;
    lbl_DutyCycle.caption = main_.lbl_DutyCycle.caption;
    copyGatesFromMain();

    // A placeholder until the first data trace.
    const int placeholder = display_.addTrace(0.0, 0.0, 101);
    display_.setTraceColour(placeholder, kTraceColour);
    // A traceId_ of -1 tells SPlotProfile that no data trace exists yet, so the first plot puts
    // its marker midway between start and stop instead of reading it from the placeholder.
    traceId_ = -1;

    restoreSettings();
    // couplingStartUp may disable or uncheck the coupled box, so it comes after restoreSettings
    // has set the box from the stored state.
    if (chk_coupled.enabled) couplingStartUp();
    SUpdateNumPoints();
    setCwLimits();
    // Form_Unload removes this hook first.
    main_.frontPanelHook().install(KeyWindow::Profile);
    notifyChanged();
}

void ProfileForm::copyGatesFromMain() {
    // When either window has no rows, nothing is copied, and the rows > 0 check keeps row 0
    // untouched.
    const int rows = std::min(rowCount(), main_.rowCount());
    const auto copy = [this](int i) {
        VexoEdit_width[i].setEnabled(main_.VexoEdit_width[i].enabled());
        VexoEdit_delay[i].setEnabled(main_.VexoEdit_delay[i].enabled());
        VexoEdit_width[i].setValue(main_.VexoEdit_width[i].value());
        VexoEdit_delay[i].setValue(main_.VexoEdit_delay[i].value());
    };
    for (int i = 1; i < rows; ++i) copy(i);
    if (rows > 0) copy(0);
}

// Field values are set directly. The parameter handler always runs, but the coupled box and format
// handlers run only when the stored value differs from what is shown.
void ProfileForm::restoreSettings() {
    const PulsedModule& s = main_.state();
    VexoEdit_start.setValue(s.ProfileStart);
    VexoEdit_stop.setValue(s.ProfileStop);
    VexoEdit_step.setValue(s.ProfileStep);
    VexoEdit_CWFreq.setValue(s.ProfileCWFreq);
    restoreIndex(cmb_SrcPort, s.ProfileSrcPort);
    restoreIndex(cmb_param, s.ProfileParam);
    // Runs even when the stored index was rejected, so the source port's enabled state always
    // matches the parameter now selected.
    cmb_param_Click();
    // Setting a box or an option from code runs its rule when it changes what is shown.
    const Check16 coupled = s.ProfileCoupled == kChecked ? kChecked : kUnchecked;
    if (chk_coupled.value != coupled) {
        chk_coupled.value = coupled;
        chk_coupled_Click();
    }
    // A stored format outside the option range, or equal to the current one, leaves the format as
    // it is and skips the handler.
    if (s.ProfileFormat >= 0 && s.ProfileFormat < static_cast<int>(ob_format.size()) &&
        s.ProfileFormat != selectedFormat_) {
        selectedFormat_ = s.ProfileFormat;
        ob_format_Click();
    }
}

void ProfileForm::couplingStartUp() {
    const Rows rows = paramRows();
    // Coupling needs a reference gate row for the selected parameter. Without one the box is left
    // as it stands; a disabled reference row disables and unchecks it.
    if (rows.ref < 0) return;
    if (!rowEnabled(rows.ref)) {
        chk_coupled.enabled = false;
        if (chk_coupled.checked()) {
            chk_coupled.value = kUnchecked;
            chk_coupled_Click();
        }
        return;
    }
    // Example: a reference delay of 2 us and a test delay of 5 us give an offset of -3 us. When
    // coupled, start may not go below 3 us and is set to 3 us.
    CoupleOffset = VexoEdit_delay[rows.ref].value() - VexoEdit_delay[rows.test].value();
    if (chk_coupled.checked() && CoupleOffset < 0.0) {
        setStartFloor(std::abs(CoupleOffset));
        VexoEdit_start.setValue(std::abs(CoupleOffset));
    } else {
        setStartFloor(0.0);
    }
    chk_coupled.enabled = true;
}

void ProfileForm::setCwLimits() {
    try {
        // On an instrument error or an unusable range, a warning is shown and loading goes on
        // without new limits.
        std::unique_ptr<AnalyzerApplication> app = openAnalyzer(main_.bench());
        std::unique_ptr<AnalyzerCaps> caps = app->hardwareInfo();
        const double low = caps->minFrequency();
        const double high = caps->maxFrequency();
        VexoEdit_CWFreq.setLimits(low, high);
    } catch (const InstrumentError& e) {
        ui_.message("The analyzer's frequency range could not be read: " + e.description(),
                    MessageKind::Warning);
    } catch (const std::invalid_argument& e) {
        ui_.message(std::string("The analyzer's frequency range is unusable: ") + e.what(),
                    MessageKind::Warning);
    }
}

void ProfileForm::Form_Unload() {
    main_.frontPanelHook().remove();
    ui_.setPointer(Pointer::Busy);
    PulsedModule& s = main_.state();
    // These values return to the shared state so that restoreSettings can put them back on the
    // next load.
    s.ProfileStart = VexoEdit_start.value();
    s.ProfileStop = VexoEdit_stop.value();
    s.ProfileStep = VexoEdit_step.value();
    s.ProfileCWFreq = VexoEdit_CWFreq.value();
    // A selection of -1 is stored as it is, and restoreIndex ignores it on the next load.
    s.ProfileSrcPort = static_cast<std::int16_t>(cmb_SrcPort.selected);
    s.ProfileParam = static_cast<std::int16_t>(cmb_param.selected);
    s.ProfileCoupled = chk_coupled.value;
    s.ProfileFormat = static_cast<std::int16_t>(selectedFormat_);
    // Tidying up only: the window closes whatever the analyzer says. Before any sweep there is
    // no channel 32 and the catalog query fails; that is no trouble worth a message.
    try {
        std::unique_ptr<AnalyzerApplication> app = openAnalyzer(main_.bench());
        std::unique_ptr<CommandParser> parser = app->commandParser();
        // The delete runs only when the catalog reply contains the name anywhere in its text.
        if (parser->parse("CALC32:PAR:CAT?").find(kPipMeas) != std::string::npos)
            parser->parse("CALC32:PAR:DEL 'PIP_MEAS'");
    } catch (const std::exception&) {
    }
}

void ProfileForm::b_Close_Click() {
    // Closing is refused while a sweep runs; endSweep clears sweepRunning_ when runProfileSweep
    // returns or fails.
    if (sweepRunning_) return;
    requestClose();
}

void ProfileForm::cmb_param_Click() {
    // An S-parameter names its source port itself.
    cmb_SrcPort.enabled = cmb_param.text().find('S') == std::string::npos;
    // Coupling depends on the parameter's gate rows, so while it is enabled the coupled box's
    // handler reruns on every parameter change.
    if (chk_coupled.enabled) chk_coupled_Click();
}

void ProfileForm::b_help_Click() {
    HelpFileQuery help = queryHelpFile(main_.bench());
    ui_.showHelp({std::move(help.file), kHelpTopic, std::move(help.error)});
}

// ---- Shared look-ups.

ProfileForm::Rows ProfileForm::paramRows() const {
    const GateRows rows = SParamGates(cmb_param.text(), main_.state().isFourPort());
    Rows r{rows.testRow, rows.refRow};
    // Rows this window lacks count as none.
    if (r.test >= rowCount()) r.test = -1;
    // The reference row is dropped whenever the test row is, so ref >= 0 implies test >= 0, which
    // couplingStartUp relies on when it indexes both delay rows.
    if (r.ref >= rowCount() || r.test < 0) r.ref = -1;
    return r;
}

bool ProfileForm::rowEnabled(int row) const {
    const PulsedModule& s = main_.state();
    if (row < 0 || row >= s.Table.rows()) return false;
    try {
        return s.SReadRow(row).enabled == kChecked;
    } catch (const std::exception&) {
        return false;  // a recalled cell that is not a number
    }
}

double ProfileForm::prf() const {
    return main_.VexoEdit_prf.value();
}

void ProfileForm::setStartFloor(double lower) {
    // The upper limit never falls below the new floor: a floor of 3e-6 with an upper limit of 1e-6
    // makes both limits 3e-6.
    VexoEdit_start.setLimits(lower, std::max(lower, VexoEdit_start.upper()));
}

}  // namespace zp
