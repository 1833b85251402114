// The profile window's controls and its four-port layout.

#include "forms/profile_form.h"

#include <algorithm>
#include <utility>

#include "forms/control_rows.h"
#include "forms/main_form.h"
#include "forms/profile_form_layout.h"

namespace zp {

namespace {

// Captions of the five designed gate rows, by row index. Row 0 is the source modulation row; rows
// 1 to 4 are the receiver gates.
constexpr const char* kGateCaptions[] = {
    "Source Modulation :", "A IF Gate :", "B IF Gate :", "R1 IF Gate :", "R2 IF Gate :"};
// Replace the captions of rows 1 to 4, in order, when the four-port layout is applied. Row 0 keeps
// its source modulation caption.
constexpr const char* kFourPortCaptions[] = {
    "A IF Gate :", "B IF Gate :", "C IF Gate :", "D IF Gate :"};
// Caption of any row at or past kDesignedRows; with kMaxRows this is only row 5.
constexpr const char* kSixthRowCaption = "R IF Gate :";
// A four-port analyzer needs one row more than the five designed ones, so the layout grows by
// exactly one row pitch.
constexpr int kMaxRows = 6;

// The initial Param list. It is replaced whole by kFourPortParams in applyFourPortLayout, and the
// selection goes back to index 0 ("A").
const std::vector<std::string> kTwoPortParams = {"A", "B", "R1", "R2", "S11", "S21", "S12", "S22"};
const std::vector<std::string> kFourPortParams = {
    "A",   "B",   "C",   "D",   "R1",  "R2",  "R3",  "R4",  "S11", "S21", "S31", "S41",
    "S12", "S22", "S32", "S42", "S13", "S23", "S33", "S43", "S14", "S24", "S34", "S44"};

}  // namespace

// All controls are declared as soon as the window is built, so the registry and the JSON view see
// them before Form_Load runs.
ProfileForm::ProfileForm(MainForm& main) : FormModel(main.ui()), main_(main) {
    declareControls();
}

// One line per control, in the order the window and its JSON show them.
void ProfileForm::declareControls() {
    using namespace profile_layout;
    ControlRegistry& t = controls_;
    // Starts from an empty registry so that each declaration below is added once.
    t.clear();
    t.window(
        f_PulseProfile,
        {"f_PulseProfile", "Veltrix Zentra Pulse Profile", {0, 0, kWindowWidth, kWindowHeight}});
    t.plot(tr_PulseProfile, {"tr_PulseProfile", "", kTrace}, "");

    const std::string gates = "frm_gates";
    t.frame(frm_gates, {gates, "Modulation/Gates", kGatesFrame});
    t.label(lbl_width, {"lbl_width", "Width", kWidthHeading}, gates);
    t.label(lbl_delay, {"lbl_delay", "Delay", kDelayHeading}, gates);
    // The gate rows must exist before labelRows and entryRows are called, because those calls are
    // handed the row deques as they stand.
    setRowCount(kDesignedRows);
    t.labelRows("lbl_gate", lbl_gate, gates);
    // The rule is given the row index, so widthRule and delayRule know which row changed and which
    // shared rows should follow it.
    t.entryRows("VexoEdit_width", VexoEdit_width, gates, [this](int row) { widthRule(row); });
    t.entryRows("VexoEdit_delay", VexoEdit_delay, gates, [this](int row) { delayRule(row); });
    t.frame(frm_DutyCycle, {"frm_DutyCycle", "Duty Cycle", kDutyCycleFrame}, gates);
    t.label(lbl_DutyCycle, {"lbl_DutyCycle", "", kDutyCycleLabel}, "frm_DutyCycle");
    t.button(b_Apply, {"b_Apply", "Apply Gate Settings", kApplyButton}, gates,
             [this] { b_Apply_Click(); });

    const std::string xaxis = "frm_Xaxis";
    t.frame(frm_Xaxis, {xaxis, "Time Parameters (Test Gate)", kXaxisFrame});
    t.label(lbl_start, {"lbl_start", "Start :", kStartLabel}, xaxis);
    // Each time-axis entry first marks the saved data as stale and then recounts the points, so
    // the count always uses the field values just entered.
    t.entry(VexoEdit_start, {"VexoEdit_start", 0.0, 0.0, 1.0, 3, units::kSeconds}, kStartField,
            xaxis, [this] {
                timeAxisEdited();
                SUpdateNumPoints();
            });
    t.label(lbl_stop, {"lbl_stop", "Stop :", kStopLabel}, xaxis);
    // stopRule runs before the recount so that a Stop pulled back to 340 degrees is the value that
    // gets counted.
    t.entry(VexoEdit_stop, {"VexoEdit_stop", 1e-5, 0.0, 1.0, 3, units::kSeconds}, kStopField, xaxis,
            [this] {
                timeAxisEdited();
                stopRule();
                SUpdateNumPoints();
            });
    t.label(lbl_step, {"lbl_step", "Step :", kStepLabel}, xaxis);
    t.entry(VexoEdit_step, {"VexoEdit_step", 1e-7, 1e-11, 1.0, 3, units::kSeconds}, kStepField,
            xaxis, [this] {
                timeAxisEdited();
                SUpdateNumPoints();
            });
    // Row 0 of lbl_NumPoints is the fixed caption and row 1 is the count that SUpdateNumPoints
    // writes; both rows exist before labelRows registers them.
    putRow(lbl_NumPoints, 0,
           rowControl("lbl_NumPoints", 0, "Number of Points:", kNumPointsCaption));
    putRow(lbl_NumPoints, 1, rowControl("lbl_NumPoints", 1, "", kNumPointsCount));
    t.labelRows("lbl_NumPoints", lbl_NumPoints, xaxis);
    t.progressBar(pgb_meas, {"pgb_meas", "", kProgressBar}, xaxis);
    pgb_meas.visible = false;

    const std::string params = "frm_MeasParms";
    t.frame(frm_MeasParms, {params, "Measurement Parameters", kMeasParmsFrame});
    t.label(lbl_param, {"lbl_param", "Param :", kParamLabel}, params);
    t.list(cmb_param, {"cmb_param", "", kParamList}, kTwoPortParams, 0, params,
           [this] { cmb_param_Click(); });
    // Only ports 1 and 2 are declared here; applyFourPortLayout appends ports 3 and 4.
    t.list(cmb_SrcPort, {"cmb_SrcPort", "", kSrcPortList}, {"Source Port 1", "Source Port 2"}, 0,
           params, {});
    t.label(lbl_CWFreq, {"lbl_CWFreq", "CW Freq :", kCwLabel}, params);
    t.entry(VexoEdit_CWFreq, {"VexoEdit_CWFreq", 1e10, 0.0, 1e12, 3, units::kHertz}, kCwField,
            params, {});
    t.checkBox(chk_coupled, {"chk_coupled", "Couple Gates", kCoupledBox}, kUnchecked, params,
               [this] { chk_coupled_Click(); });
    // Its caption says what it does once the window knows the generators.
    t.checkBox(chk_Mode, {"chk_Mode", "Mode", kModeBox}, kUnchecked, params, [] {});
    t.frame(frm_format, {"frm_format", "Data Format", kFormatFrame}, params);
    const char* formats[] = {"Log Mag", "Lin Mag", "Phase"};
    // The three option rows are Log Mag, Lin Mag and Phase at indexes 0 to 2. selectedFormat_ is
    // set to 0 before it is passed to optionRows, so Log Mag starts selected.
    for (int i = 0; i < 3; ++i)
        putRow(ob_format, i, rowControl("ob_format", i, formats[i], formatButton(i)));
    selectedFormat_ = 0;
    t.optionRows("ob_format", ob_format, selectedFormat_, "frm_format",
                 [this](int) { ob_format_Click(); });

    // Buttons with an empty parent sit in the right-hand column. Slots 0 to 5 run from top to
    // bottom in the order given in kButtonTop.
    t.button(b_Gates, {"b_Gates", "Show Gates", buttonSlot(0)}, "", [this] { b_Gates_Click(); });
    t.button(b_meas, {"b_meas", "Measure", buttonSlot(1)}, "", [this] { b_meas_Click(); });
    t.button(b_MarkerToDelay, {"b_MarkerToDelay", "Marker -> A Delay", buttonSlot(2)}, "",
             [this] { b_MarkerToDelay_Click(); });
    t.button(b_save, {"b_save", "Save Data", buttonSlot(3)}, "", [this] { b_save_Click(); });
    t.button(b_help, {"b_help", "Help", buttonSlot(4)}, "", [this] { b_help_Click(); });
    t.button(b_Close, {"b_Close", "Close", buttonSlot(5)}, "", [this] { b_Close_Click(); });

    // The designed states that differ from a fresh control.
    frm_gates.visible = false;
    // Apply is enabled again only by gateEdited, which runs after a gate width or delay has been
    // entered.
    b_Apply.enabled = false;
    b_MarkerToDelay.enabled = false;
    b_save.enabled = false;
}

// Builds rows 0 to rows-1 of the three gate columns, each from its default: width 1e-6 s and delay
// 0 s. Each row's fields are placed by row name. Example: at row 5 the label reads "R IF Gate :"
// and the width field's top is 360 + 360*5 = 2160 twips inside the frame.
void ProfileForm::setRowCount(int rows) {
    using namespace profile_layout;
    for (int row = 0; row < rows; ++row) {
        putRow(
            lbl_gate, row,
            rowControl("lbl_gate", row, row < kDesignedRows ? kGateCaptions[row] : kSixthRowCaption,
                       gateLabel(row)));
        putRow(VexoEdit_width, row,
               EntryField(ControlRegistry::rowName("VexoEdit_width", row), 1e-6, 3.4e-9, 1e18, 3,
                          units::kSeconds));
        putRow(VexoEdit_delay, row,
               EntryField(ControlRegistry::rowName("VexoEdit_delay", row), 0.0, 0.0, 1.0, 3,
                          units::kSeconds));
        controls_.placeField(VexoEdit_width[row].name(), widthField(row));
        controls_.placeField(VexoEdit_delay[row].name(), delayField(row));
    }
    // All three columns get the same count. rowCount() reads only VexoEdit_width, and the other
    // code indexes lbl_gate and VexoEdit_delay by the same rows.
    keepRows(lbl_gate, rows);
    keepRows(VexoEdit_width, rows);
    keepRows(VexoEdit_delay, rows);
}

void ProfileForm::applyFourPortLayout() {
    using namespace profile_layout;
    setRowCount(kMaxRows);
    // Runs after setRowCount, so the newly created sixth row is present when the entries are
    // connected.
    controls_.connectEntries();
    for (int row = 1; row <= 4; ++row) lbl_gate[row].caption = kFourPortCaptions[row - 1];

    // With six rows, grow = 360 * (6 - 5) = 360. For example, the gate frame becomes 2175 + 360 =
    // 2535 high, the X-axis frame moves from 4320 to 4680, and the window becomes 7650 high.
    const int grow = kRowPitch * (rowCount() - kDesignedRows);
    frm_gates.geometry.height = kGatesFrame.height + grow;
    frm_Xaxis.geometry.top = kXaxisFrame.top + grow;
    frm_MeasParms.geometry.top = kMeasParmsFrame.top + grow;
    Control* buttons[] = {&b_Gates, &b_meas, &b_MarkerToDelay, &b_save, &b_help, &b_Close};
    for (int i = 0; i < 6; ++i) buttons[i]->geometry.top = kButtonTop[i] + grow;
    f_PulseProfile.geometry.height = kWindowHeight + grow;
    tr_PulseProfile.geometry.height = kTrace.height + grow;

    // The 24 four-port parameters replace the two-port list. The selection is reset because the
    // old index may point at a different parameter in the new list.
    cmb_param.entries = kFourPortParams;
    cmb_param.selected = 0;
    cmb_SrcPort.entries.push_back("Source Port 3");
    cmb_SrcPort.entries.push_back("Source Port 4");
}

}  // namespace zp
