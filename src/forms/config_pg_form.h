#pragma once
// The dialog "Pulse Generator/Modulator Configuration" as a presentation model: one row per row of
// the pulse-generator output table (source modulation, then the receiver IF gates) and the three
// check values that say which internal analyzer hardware is in use. Opened modally from the main
// window; only OK writes to the state, and only what was changed in the dialog.

#include <deque>
#include <string>
#include <vector>

#include "core/bool16.h"
#include "core/entry_field.h"
#include "core/pg_table.h"
#include "forms/control_registry.h"
#include "forms/controls.h"

namespace zp {

class MainForm;

class ConfigPGForm : public FormModel {
  public:
    explicit ConfigPGForm(MainForm& main);
    ConfigPGForm(const ConfigPGForm&) = delete;
    ConfigPGForm& operator=(const ConfigPGForm&) = delete;

    // Fills the rows from the table and sets the enabling. Throws what the table's row reader
    // throws (a cell that is no number) before the dialog is shown; nothing stored changes.
    void Form_Load();

    // ---- Controls, named as in the dialog. Rows are indexed as the table's.
    Control f_ConfigPG;
    Control frm_config, frm_IntGates;
    Control lbl_PGOutput, lbl_GPIB, lbl_Output, lbl_Master, lbl_Enabled;
    Control lbl_High, lbl_Low, lbl_Imp, lbl_Comp;
    std::deque<Control> lbl_gate;
    std::deque<EntryField> VexoEdit_PGOutput, VexoEdit_GateGPIB, VexoEdit_GateOutput;
    std::deque<Control> op_master;
    std::deque<CheckBox> chk_enabled;
    std::deque<EntryField> VexoEdit_High, VexoEdit_Low, VexoEdit_Imp;
    std::deque<CheckBox> chk_compl;
    CheckBox chk_IntPG, chk_IntGates, chk_IntMod;
    Control b_help, b_CancelButton, b_OKButton;

    // ---- Handlers (the table runs them).
    void chk_enabled_Click(int row);
    void chk_IntGates_Click();
    void chk_IntMod_Click();
    void chk_IntPG_Click();
    // The value rule of the High, Low and Impedance fields: rows wired to the same generator
    // output take the changed row's value.
    void levelRule(std::deque<EntryField>& column, int row);
    void b_OKButton_Click();
    void b_CancelButton_Click();
    void b_help_Click();

    int rowCount() const { return static_cast<int>(VexoEdit_GateGPIB.size()); }
    int masterRow() const { return master_; }
    // Row `row` as OK would write it: the fields rounded half to even into the column types.
    PGRow rowValues(int row) const;
    // True once OK has written the state.
    bool committed() const { return committed_; }

    static constexpr int kHelpTopic = 1115;
    static constexpr const char* kMasterMessage = "An output configured as master must be enabled.";

  private:
    void declareControls();
    void setRowCount(int rows);
    void applyFourPortLayout();
    // The eight controls of a row other than its Enabled box.
    void setRowEnabled(int row, bool on);
    // High, Low, Impedance and Comp of a row.
    void setLevelsEnabled(int row, bool on);
    void setLevels(int row, double high, double low, double impedance, Check16 complement);
    // Sets a box from code: when its value changes, its click rule runs as a click's would.
    template <typename Rule>
    void setFromCode(CheckBox& box, Check16 value, Rule rule);

    MainForm& main_;
    int master_ = 0;
    // The dialog edits a copy: the rows live in the controls and the internal-gates value here, so
    // that the load's click rules and Cancel cannot touch the state. `opened_` is the table as
    // read at opening; `shown_` the rows as the dialog first showed them (with the stored master
    // flag), so OK writes only rows that were changed here.
    std::vector<PGRow> opened_;
    std::vector<PGRow> shown_;
    Check16 useInternalGates_ = kUnchecked;
    bool loading_ = false;
    bool committed_ = false;
};

}  // namespace zp
