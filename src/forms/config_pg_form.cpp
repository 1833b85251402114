// The pulse generator dialog's controls and its four-port layout.

#include <utility>

#include "forms/config_pg_form.h"
#include "forms/config_pg_form_layout.h"
#include "forms/control_rows.h"
#include "forms/main_form.h"

namespace zp {

namespace {

// These are the captions of the designed rows, indexed by row: row 0 is the source modulation and
// rows 1 to 4 are the receiver IF gates.
constexpr const char* kGateCaptions[] = {
    "Source Mod :", "A IF Gate :", "B IF Gate :", "R1 IF Gate :", "R2 IF Gate :"};
// These replace the captions of rows 1 to 4 on a four-port analyzer. Row 0 keeps "Source Mod :"
// and the added row 5 takes kSixthRowCaption.
constexpr const char* kFourPortCaptions[] = {
    "A IF Gate :", "B IF Gate :", "C IF Gate :", "D IF Gate :"};
constexpr const char* kSixthRowCaption = "R IF Gate :";
// Five designed rows plus the extra row that a four-port analyzer adds.
constexpr int kMaxRows = 6;

}  // namespace

// The controls are registered here with their designed values. The table's values reach them only
// when Form_Load runs.
ConfigPGForm::ConfigPGForm(MainForm& main) : FormModel(main.ui()), main_(main) {
    declareControls();
}

// One line per control, in the order the dialog and its JSON show them.
void ConfigPGForm::declareControls() {
    using namespace pg_layout;
    ControlRegistry& t = controls_;
    t.clear();
    t.window(f_ConfigPG, {"f_ConfigPG", "Pulse Generator/Modulator Configuration", kWindow});

    const std::string config = "frm_config";
    t.frame(frm_config, {config, "", kConfigFrame});
    t.label(lbl_PGOutput, {"lbl_PGOutput", "Int PG Output", heading(kPGOutput)}, config);
    t.label(lbl_GPIB, {"lbl_GPIB", "GPIB Addr", heading(kGpib)}, config);
    t.label(lbl_Output, {"lbl_Output", "Output", heading(kOutput)}, config);
    t.label(lbl_Master, {"lbl_Master", "Master", heading(kMaster)}, config);
    t.label(lbl_Enabled, {"lbl_Enabled", "Enabled", heading(kEnabled)}, config);
    // The row deques are filled before the rows are registered, because labelRows, entryRows and
    // the other row calls below read these deques.
    setRowCount(kDesignedRows);
    t.labelRows("lbl_gate", lbl_gate, config);
    t.entryRows("VexoEdit_PGOutput", VexoEdit_PGOutput, config, {});
    t.entryRows("VexoEdit_GateGPIB", VexoEdit_GateGPIB, config, {});
    t.entryRows("VexoEdit_GateOutput", VexoEdit_GateOutput, config, {});
    // Row 0 is the default master. Form_Load moves it to the row whose stored master flag is set.
    master_ = 0;
    // A master choice stores nothing by itself. OK reads master_ through rowValues.
    t.optionRows("op_master", op_master, master_, config, [](int) {});
    t.checkBoxRows("chk_enabled", chk_enabled, config, [this](int row) { chk_enabled_Click(row); });
    t.checkBox(chk_IntPG,
               {"chk_IntPG", "Using Internal Pulse Generators", checkBelowRows(kIntPGBox)},
               kChecked, config, [this] { chk_IntPG_Click(); });
    t.checkBox(chk_IntGates,
               {"chk_IntGates", "Using Internal Zentra gates", checkBelowRows(kIntGatesBox)},
               kChecked, config, [this] { chk_IntGates_Click(); });

    const std::string gates = "frm_IntGates";
    t.frame(frm_IntGates, {gates, "", kIntGatesFrame});
    t.label(lbl_High, {"lbl_High", "High", heading(kHigh)}, gates);
    t.label(lbl_Low, {"lbl_Low", "Low", heading(kLow)}, gates);
    t.label(lbl_Imp, {"lbl_Imp", "Ext Impedance", heading(kImp)}, gates);
    t.label(lbl_Comp, {"lbl_Comp", "Comp", heading(kComp)}, gates);
    // A High, Low or Impedance entry in one row is copied to every other row with the same GPIB
    // address and gate output.
    t.entryRows("VexoEdit_High", VexoEdit_High, gates,
                [this](int row) { levelRule(VexoEdit_High, row); });
    t.entryRows("VexoEdit_Low", VexoEdit_Low, gates,
                [this](int row) { levelRule(VexoEdit_Low, row); });
    t.entryRows("VexoEdit_Imp", VexoEdit_Imp, gates,
                [this](int row) { levelRule(VexoEdit_Imp, row); });
    t.checkBoxRows("chk_compl", chk_compl, gates, [](int) {});
    t.checkBox(chk_IntMod, {"chk_IntMod", "Using Internal Modulators", checkBelowRows(kIntModBox)},
               kChecked, gates, [this] { chk_IntMod_Click(); });

    t.button(b_help, {"b_help", "Help", button(kHelpLeft)}, "", [this] { b_help_Click(); });
    t.button(b_CancelButton, {"b_CancelButton", "Cancel", button(kCancelLeft)}, "",
             [this] { b_CancelButton_Click(); });
    t.button(b_OKButton, {"b_OKButton", "OK", button(kOKLeft)}, "", [this] { b_OKButton_Click(); });

    // Nothing enables it: it only shows whether the internal generators are in use.
    chk_IntPG.enabled = false;
}

void ConfigPGForm::setRowCount(int rows) {
    using namespace pg_layout;
    for (int row = 0; row < rows; ++row) {
        // A row index past the designed ones takes kSixthRowCaption; for example, row 5 becomes "R
        // IF Gate :".
        const char* caption = row < kDesignedRows ? kGateCaptions[row] : kSixthRowCaption;
        putRow(lbl_gate, row, rowControl("lbl_gate", row, caption, box(kGateLabel, row)));
        const auto entry = [&](std::deque<EntryField>& column, const char* base, double lower,
                               double upper, int decimals, const char* unitList, Column c) {
            const std::string name = ControlRegistry::rowName(base, row);
            // Each field starts at its lower limit, so GPIB starts at 1 and High starts at -10 V.
            // Form_Load then writes the table's values.
            putRow(column, row, EntryField(name, lower, lower, upper, decimals, unitList));
            // The field is placed by column and row: row 2 of the GPIB column sits at top 480 +
            // 360 × 2 = 1200, left 2700.
            controls_.placeField(name, field(c, row));
        };
        entry(VexoEdit_PGOutput, "VexoEdit_PGOutput", 1, 4, 0, units::kPlain, kPGOutput);
        entry(VexoEdit_GateGPIB, "VexoEdit_GateGPIB", 1, 32, 0, units::kPlain, kGpib);
        entry(VexoEdit_GateOutput, "VexoEdit_GateOutput", 1, 2, 0, units::kPlain, kOutput);
        putRow(op_master, row, rowControl("op_master", row, "", box(kMaster, row)));
        putRow(chk_enabled, row, rowControl<CheckBox>("chk_enabled", row, "", box(kEnabled, row)));
        entry(VexoEdit_High, "VexoEdit_High", -10, 10, 2, units::kVolts, kHigh);
        entry(VexoEdit_Low, "VexoEdit_Low", -10, 10, 2, units::kVolts, kLow);
        entry(VexoEdit_Imp, "VexoEdit_Imp", 0.1, 1e6, 2, units::kOhms, kImp);
        putRow(chk_compl, row, rowControl<CheckBox>("chk_compl", row, "", box(kComp, row)));
    }
    keepRows(lbl_gate, rows);
    keepRows(VexoEdit_PGOutput, rows);
    keepRows(VexoEdit_GateGPIB, rows);
    keepRows(VexoEdit_GateOutput, rows);
    keepRows(op_master, rows);
    keepRows(chk_enabled, rows);
    keepRows(VexoEdit_High, rows);
    keepRows(VexoEdit_Low, rows);
    keepRows(VexoEdit_Imp, rows);
    keepRows(chk_compl, rows);
}

void ConfigPGForm::applyFourPortLayout() {
    using namespace pg_layout;
    // Raising the count to kMaxRows adds row 5 to every column, with its geometry taken from the
    // same column helpers.
    setRowCount(kMaxRows);
    // This runs once all six rows exist.
    controls_.connectEntries();
    // Only rows 1 to 4 are renamed. Row 0 keeps "Source Mod :" and row 5 keeps "R IF Gate :".
    for (int row = 1; row <= 4; ++row) lbl_gate[row].caption = kFourPortCaptions[row - 1];
    // The growth is one row pitch: 360 × (6 − 5) = 360. With it, the window grows from 4305 to
    // 4665 and both frames from 2895 to 3255.
    const int grow = kRowPitch * (kMaxRows - kDesignedRows);
    frm_config.geometry.height = kConfigFrame.height + grow;
    frm_IntGates.geometry.height = kIntGatesFrame.height + grow;
    f_ConfigPG.geometry.height = kWindow.height + grow;
    // The check boxes move from 2520 to 2880 and the buttons from 3240 to 3600, so they stay below
    // the added row.
    for (CheckBox* c : {&chk_IntPG, &chk_IntGates, &chk_IntMod}) c->geometry.top = kCheckTop + grow;
    for (Control* b : {&b_help, &b_CancelButton, &b_OKButton}) b->geometry.top = kButtonTop + grow;
}

}  // namespace zp
