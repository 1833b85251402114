// The main window's controls, start-up, measurement-mode menus and help.

#include "forms/main_form.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/timing_limits.h"
#include "forms/config_pg_form.h"
#include "forms/control_rows.h"
#include "forms/main_form_layout.h"
#include "forms/profile_form.h"
#include "instruments/analyzer_identity_query.h"
#include "instruments/help_file_query.h"

namespace zp {

namespace {

// layOutRows never grows the rows beyond this many, whatever NumOutputs says.
constexpr int kMaxRows = 6;
// One caption per designed row, picked by row index in setRowCount; rows past these get
// kSixthRowCaption.
constexpr const char* kGateCaptions[] = {
    "Source Modulation :", "A IF Gate :", "B IF Gate :", "R1 IF Gate :", "R2 IF Gate :"};
// Four-port analyzers relabel rows 1 to 4 with these; row 0 keeps "Source Modulation :".
constexpr const char* kFourPortCaptions[] = {
    "A IF Gate :", "B IF Gate :", "C IF Gate :", "D IF Gate :"};
constexpr const char* kSixthRowCaption = "R IF Gate :";

std::string rowName(const char* base, int row) {
    return ControlRegistry::rowName(base, row);
}

Geometry shiftedDown(Geometry g, int by) {
    g.top += by;
    return g;
}

}  // namespace

// Parts are appended in a fixed order; with no model, no options, a real bench and no location the
// text is "No analyzer - Calculate needed".
std::string AnalyzerStatus::text() const {
    std::string text = model.empty() ? std::string("No analyzer") : model;
    if (!options.empty()) text += " " + options;
    if (simulated) text += " (simulated)";
    if (!location.empty()) text += " on " + location;
    return text + (needsCalculation ? " - Calculate needed" : " - Calculated");
}

MainForm::MainForm(PulsedModule& state, Bench& bench, Interaction& ui, SolverFactory solverFactory)
    : FormModel(ui), state_(state), bench_(bench), solverFactory_(std::move(solverFactory)) {
    // The table is filled here so views and the command line can bind before Form_Load runs;
    // Form_Load declares it again.
    declareControls();
}

// One line per control, in the order the window and its JSON show them.
void MainForm::declareControls() {
    using namespace layout;
    ControlRegistry& t = controls_;
    const ControlRegistry::Handler notYet;  // says "... is not available in this version yet."
    const MenuStyle checkMark{.checkable = true};
    // Clearing first lets Form_Load call this again without duplicating entries, and every control
    // returns to its designed state.
    t.clear();
    t.window(f_PulsedZentra, {"f_PulsedZentra", kAppTitle, {0, 0, kWindowWidth, kWindowHeight}});

    const std::string params = "frm_PulsedParams";
    t.frame(frm_PulsedParams, {params, "Desired PRF and IFBW", kPulsedParamsFrame});
    t.label(lbl_prf, {"lbl_prf", "Pulse Repetition Frequency :", kPrfLabel}, params);
    t.entry(VexoEdit_prf,
            {"VexoEdit_prf", 5000.0, kPrfRangeHz.low, kPrfRangeHz.high, 3, units::kHertz},
            kPrfField, params, [this] { runPrfRule(VexoEdit_prf.stepProperty() != 1); });
    t.label(lbl_pri, {"lbl_pri", "Pulse Repetition Interval :", kPriLabel}, params);
    t.entry(VexoEdit_pri, {"VexoEdit_pri", 0.0002, 3.4e-9, 1e18, 3, units::kSeconds}, kPriField,
            params, [this] { priRule(); });
    t.label(lbl_ifbw, {"lbl_ifbw", "Receiver IF Bandwidth :", kIfbwLabel}, params);
    t.entry(VexoEdit_IFBW,
            {"VexoEdit_IFBW", 500.0, kIfbwRangeHz.low, kIfbwRangeHz.high, 0, units::kHertz},
            kIfbwField, params, [this] { ifbwRule(); });
    t.checkBox(chk_FixedPRF, {"chk_FixedPRF", "Fixed PRF", kFixedPrfBox}, kChecked, params,
               [this] { chk_FixedPRF_Click(); });

    const std::string gates = "frm_gates";
    t.frame(frm_gates, {gates, "Modulation/Gates", kGatesFrame});
    t.label(lbl_width, {"lbl_width", "Width", kWidthHeading}, gates);
    t.label(lbl_delay, {"lbl_delay", "Delay", kDelayHeading}, gates);
    // The row deques must exist before labelRows and entryRows register them, so the designed rows
    // are built first.
    setRowCount(kDesignedRows);
    t.labelRows("lbl_gate", lbl_gate, gates);
    t.entryRows("VexoEdit_width", VexoEdit_width, gates, [this](int row) { widthRule(row); });
    t.entryRows("VexoEdit_delay", VexoEdit_delay, gates, [this](int row) { delayRule(row); });

    t.frame(frm_DutyCycle, {"frm_DutyCycle", "Duty Cycle", kDutyCycleFrame});
    t.label(lbl_DutyCycle, {"lbl_DutyCycle", "", kDutyCycleLabel}, "frm_DutyCycle");
    t.frame(frm_pulsed, {"frm_pulsed", "", kPulsedFrame});
    t.button(b_calculate, {"b_calculate", "Calculate", kCalculateButton}, "frm_pulsed",
             [this] { b_calculate_Click(); });
    t.button(b_apply, {"b_apply", "Apply", kApplyButton}, "frm_pulsed",
             [this] { b_Apply_Click(); });
    t.checkBox(chk_pulsed, {"chk_pulsed", "Pulsed Mode On", kPulsedBox}, kChecked, "frm_pulsed",
               [this] { chk_pulsed_Click(); });

    // The buttons along the bottom share one top and size and differ only in their left edge from
    // kButtonLeft.
    const auto slot = [](int i) {
        return Geometry{kButtonLeft[i], kButtonTop, kButtonWidth, kButtonHeight};
    };
    // Minimize and Close act on the window a view shows; the model has nothing to do for them.
    const ControlRegistry::Handler byView = [] {};
    t.button(b_PulseProfile, {"b_PulseProfile", "Pulse Profile", slot(0)}, "",
             [this] { m_PulseProfile_Click(); });
    t.button(b_recall, {"b_recall", "Recall", slot(1)}, "", [this] { b_recall_Click(); });
    t.button(b_save, {"b_save", "Save", slot(2)}, "", [this] { b_save_Click(); });
    t.button(b_min, {"b_min", "Minimize", slot(3)}, "", byView);
    t.button(b_close, {"b_close", "Close", slot(4)}, "", byView);

    t.menu(m_Config, {"m_Config", "&Configure"});
    t.menuEntry(m_ConfigPG, {"m_ConfigPG", "&Pulse Generators/Modulators..."}, "m_Config",
                [this] { m_ConfigPG_Click(); });
    t.menuEntry(m_ConfigRx, {"m_ConfigRx", "&Receiver Gains..."}, "m_Config",
                [this] { m_ConfigRx_Click(); });
    t.menuEntry(m_ConverterMeas, {"m_ConverterMeas", "&Converter Measurements"}, "m_Config",
                [this] { m_ConverterMeas_Click(); }, {.checkable = true, .separatorBefore = true});
    t.menuEntry(
        m_NoPG, {"m_NoPG", "No Pulse &Generators"}, "m_Config", [this] { m_NoPG_Click(); },
        checkMark);
    t.menuEntry(
        m_NoSWGating, {"m_NoSWGating", "No &SW Gating"}, "m_Config",
        [this] { m_NoSWGating_Click(); }, checkMark);
    t.menu(m_View, {"m_View", "&View"});
    t.menuEntry(m_PulseProfile, {"m_PulseProfile", "&Pulse Profile..."}, "m_View",
                [this] { m_PulseProfile_Click(); });
    t.menuEntry(m_PulseConfig, {"m_PulseConfig", "Pulse &Configuration..."}, "m_View",
                [this] { m_PulseConfig_Click(); });
    // The view opens the panel window; real instruments have their own front panel.
    t.menuEntry(m_FrontPanel, {"m_FrontPanel", "&Front Panel"}, "m_View", byView,
                {.separatorBefore = true});
    m_FrontPanel.visible = m_FrontPanel.enabled = bench_.simulated();
    t.menuEntry(m_Traffic, {"m_Traffic", "Instrument &Traffic"}, "m_View",
                [this] { ui_.showTraffic(); });
    t.menu(m_help, {"m_help", "&Help"});
    t.menuEntry(m_contents, {"m_contents", "&Contents..."}, "m_help",
                [this] { m_contents_Click(); });
    t.menuEntry(m_about, {"m_about", "&About..."}, "m_help", [this] { m_about_Click(); });
}

// Each row is rebuilt from scratch, so a width of 1e-6 s and a delay of 0 replace whatever the row
// held; the caption comes from kGateCaptions for designed rows and kSixthRowCaption beyond them.
void MainForm::setRowCount(int rows) {
    for (int row = 0; row < rows; ++row) {
        Control label;
        label.name = rowName("lbl_gate", row);
        label.caption = row < layout::kDesignedRows ? kGateCaptions[row] : kSixthRowCaption;
        label.geometry = layout::gateLabel(row);
        putRow(lbl_gate, row, std::move(label));
        putRow(VexoEdit_width, row,
               EntryField(rowName("VexoEdit_width", row), 1e-6, 3.4e-9, 1e18, 3, units::kSeconds));
        putRow(VexoEdit_delay, row,
               EntryField(rowName("VexoEdit_delay", row), 0.0, 0.0, 1.0, 3, units::kSeconds));
        // Placement uses the name of the field just put, so it must follow putRow.
        controls_.placeField(VexoEdit_width[row].name(), layout::widthField(row));
        controls_.placeField(VexoEdit_delay[row].name(), layout::delayField(row));
    }
    keepRows(lbl_gate, rows);
    keepRows(VexoEdit_width, rows);
    keepRows(VexoEdit_delay, rows);
}

int MainForm::ruleRows() const {
    // Example: NumOutputs 8 with six rows gives 6, and a negative count gives 0, so loops over
    // rows never index past the deques.
    return std::clamp<int>(state_.NumOutputs, 0, rowCount());
}

AnalyzerStatus MainForm::status() const {
    return {identity_.modelText, identity_.optionText, bench_.simulated(),
            isTrue(state_.NeedsCalculation), bench_.analyzerLocation()};
}

// ---- Start-up.

void MainForm::Form_Load() {
    // Everything the analyzer can fail on happens before the state or a control is touched.
    PulsedModule filled = state_;
    // Both readings work on copies; if either throws, state_ and identity_ stay as they were and
    // no control has changed.
    AnalyzerIdentity identity = readAnalyzerIdentity(bench_);
    fillAtStartup(filled, identity);
    state_ = std::move(filled);
    identity_ = std::move(identity);

    // Redeclaring resets every control, rows included, before the filled state lays them out
    // again.
    declareControls();
    layOutRows(state_);
    chk_FixedPRF.value = isTrue(state_.FixedPRF) ? kChecked : kUnchecked;

    // Without a known layout the No SW Gating entry can't be chosen, and Pulse Configuration below
    // is hidden and disabled.
    if (!state_.hasKnownLayout()) m_NoSWGating.enabled = false;

    // A fresh start always needs Calculate, so Apply and both profile entries start switched off.
    state_.NeedsCalculation = kTrue;
    b_apply.enabled = false;
    m_PulseProfile.enabled = false;
    b_PulseProfile.enabled = false;

    // Rows are normalised without a step-up, then the PRF rule runs in its non-stepping form.
    for (int row = 0; row < ruleRows(); ++row) {
        SNormalizeValue(VexoEdit_width[row], false);
        SNormalizeValue(VexoEdit_delay[row], false);
    }
    runPrfRule(false);

    m_PulseConfig.visible = state_.hasKnownLayout();
    m_PulseConfig.enabled = state_.hasKnownLayout();
    // The hook is taken last, once the window is complete; its listeners hear of it before the
    // views refresh through notifyChanged.
    frontPanelHook_.install(KeyWindow::Main);
    notifyChanged();
}

void MainForm::Form_Unload() {
    frontPanelHook_.remove();
}

void MainForm::layOutRows(const PulsedModule& filled) {
    if (!filled.isFourPort()) return;  // the designed five rows stay as they are
    // Growing puts every row into its designed state, so the captions come after.
    if (rowCount() < filled.NumOutputs) {
        setRowCount(std::min<int>(filled.NumOutputs, kMaxRows));
        controls_.connectEntries();
    }
    for (int row = 1; row <= 4; ++row) lbl_gate[row].caption = kFourPortCaptions[row - 1];

    // One row pitch per row beyond the designed ones: the gates frame and window grow by it and
    // everything below the gates moves down by it. With the designed count of rows, grow is 0 and
    // every position returns to its designed value.
    const int grow = layout::kRowPitch * (rowCount() - layout::kDesignedRows);
    frm_gates.geometry.height = layout::kGatesFrame.height + grow;
    frm_DutyCycle.geometry = shiftedDown(layout::kDutyCycleFrame, grow);
    frm_pulsed.geometry = shiftedDown(layout::kPulsedFrame, grow);
    for (Control* b : {&b_PulseProfile, &b_min, &b_save, &b_recall, &b_close})
        b->geometry.top = layout::kButtonTop + grow;
    f_PulsedZentra.geometry.height = layout::kWindowHeight + grow;
}

// ---- Check boxes and measurement-mode menus.

void MainForm::chk_FixedPRF_Click() {
    // The box's state is stored as a 16-bit flag; nothing is recalculated here.
    state_.FixedPRF = toBool16(chk_FixedPRF.checked());
}

// Apply reads the box when it runs; nothing else depends on it.
void MainForm::chk_pulsed_Click() {}

// Calculate is needed again, and Apply and both profile entries are switched off.
void MainForm::Invalidate() {
    state_.NeedsCalculation = kTrue;
    b_apply.enabled = false;
    m_PulseProfile.enabled = false;
    b_PulseProfile.enabled = false;
}

void MainForm::m_NoSWGating_Click() {
    m_NoSWGating.checked = !m_NoSWGating.checked;
    Invalidate();
}

// Unlike Invalidate, this leaves the profile entries as they are and only turns Apply off.
void MainForm::m_ConverterMeas_Click() {
    m_ConverterMeas.checked = !m_ConverterMeas.checked;
    state_.NeedsCalculation = kTrue;
    if (b_apply.enabled) b_apply.enabled = false;
}

void MainForm::m_NoPG_Click() {
    m_NoPG.checked = !m_NoPG.checked;
    // Unchecking re-enables the generator dialog and the gates frame but not the profile entries.
    if (m_NoPG.checked) {
        b_PulseProfile.enabled = false;
        m_PulseProfile.enabled = false;
        m_ConfigPG.enabled = false;
        frm_gates.enabled = false;
    } else {
        m_ConfigPG.enabled = true;
        frm_gates.enabled = true;
    }
    // Every toggle marks the setup as needing Calculate, while Apply keeps whatever state it had.
    state_.NeedsCalculation = kTrue;
}

// ---- The profile window, shown modally until it is closed.

void MainForm::m_PulseProfile_Click() {
    ui_.setPointer(Pointer::Busy);
    // The main window lets go of the hook before the profile window exists.
    frontPanelHook_.remove();
    // However the profile window ends, a view that failed included, the keys come back here.
    struct BackToMain {
        MainForm& form;
        ~BackToMain() {
            form.frontPanelHook_.install(KeyWindow::Main);
            form.ui_.setPointer(Pointer::Normal);
        }
    } backToMain{*this};
    ProfileForm profile(*this);
    profile.Form_Load();
    ui_.showModal(profile);
    // Unload runs only if showModal returns; if anything throws, it is skipped and the guard still
    // restores the hook.
    profile.Form_Unload();
}

// ---- The pulse generator dialog: it writes the state itself, on OK only.

void MainForm::m_ConfigPG_Click() {
    ConfigPGForm dialog(*this);
    dialog.Form_Load();
    ui_.showModal(dialog);
}

// ---- Help.

void MainForm::m_contents_Click() {
    // The analyzer is asked which help file to use; when it names none, its error travels with the
    // request so the program's own manual is meant.
    HelpFileQuery help = queryHelpFile(bench_);
    ui_.showHelp({std::move(help.file), kHelpTopic, std::move(help.error)});
}

}  // namespace zp
