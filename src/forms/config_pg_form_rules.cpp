// The pulse generator dialog's load procedure and its click and value rules.

#include "core/pulsed_module.h"
#include "forms/config_pg_form.h"
#include "forms/main_form.h"

namespace zp {

namespace {

// The levels internal IF gates need from a gate row.
constexpr double kGateHigh = 5.0;
constexpr double kGateLow = 0.0;
constexpr double kGateImpedance = 1000.0;

}  // namespace

template <typename Rule>
void ConfigPGForm::setFromCode(CheckBox& box, Check16 value, Rule rule) {
    const Check16 shown = isChecked(value) ? kChecked : kUnchecked;
    if (box.value == shown) return;
    box.value = shown;
    rule();
}

void ConfigPGForm::setRowEnabled(int row, bool on) {
    for (EntryField* f : {&VexoEdit_GateGPIB[row], &VexoEdit_GateOutput[row], &VexoEdit_High[row],
                          &VexoEdit_Low[row], &VexoEdit_Imp[row], &VexoEdit_PGOutput[row]})
        f->setEnabled(on);
    op_master[row].enabled = on;
    chk_compl[row].enabled = on;
}

void ConfigPGForm::setLevelsEnabled(int row, bool on) {
    VexoEdit_High[row].setEnabled(on);
    VexoEdit_Low[row].setEnabled(on);
    VexoEdit_Imp[row].setEnabled(on);
    chk_compl[row].enabled = on;
}

void ConfigPGForm::setLevels(int row, double high, double low, double impedance,
                             Check16 complement) {
    VexoEdit_High[row].setValue(high);
    VexoEdit_Low[row].setValue(low);
    VexoEdit_Imp[row].setValue(impedance);
    chk_compl[row].value = complement;
}

// The click rules run from here only set enabling (see loading_): as they run, the boxes not set
// yet still show their designed state, and what they would store from that is not the state's.
void ConfigPGForm::Form_Load() {
    const PulsedModule& s = main_.state();
    if (s.isFourPort()) applyFourPortLayout();
    const int n = rowCount();
    opened_.clear();
    for (int i = 0; i < n; ++i) opened_.push_back(s.SReadRow(i));
    useInternalGates_ = s.UseInternalGates;

    loading_ = true;
    if (isChecked(s.UseInternalMod)) setLevelsEnabled(0, false);
    for (int i = 0; i < n; ++i) {
        const PGRow& r = opened_[static_cast<std::size_t>(i)];
        setFromCode(chk_enabled[i], r.enabled, [this, i] { chk_enabled_Click(i); });
        VexoEdit_GateGPIB[i].setValue(r.gpibAddress);
        VexoEdit_GateOutput[i].setValue(r.gateOutput);
        setLevels(i, r.highLevel, r.lowLevel, r.loadImpedance,
                  isChecked(r.complement) ? kChecked : kUnchecked);
        VexoEdit_PGOutput[i].setValue(r.intPGOutput);
        if (isTrue(r.master)) master_ = i;
        if (!isChecked(r.enabled)) setRowEnabled(i, false);
        if (isChecked(s.UseInternalGates) && i >= 1) {
            setLevels(i, kGateHigh, kGateLow, kGateImpedance, kUnchecked);
            setLevelsEnabled(i, false);
        }
        if (isChecked(s.UseInternalPG)) {
            VexoEdit_GateGPIB[i].setEnabled(false);
            VexoEdit_GateOutput[i].setEnabled(false);
            op_master[i].enabled = false;
        }
    }
    setFromCode(chk_IntPG, s.UseInternalPG, [this] { chk_IntPG_Click(); });
    setFromCode(chk_IntGates, s.UseInternalGates, [this] { chk_IntGates_Click(); });
    setFromCode(chk_IntMod, s.UseInternalMod, [this] { chk_IntMod_Click(); });
    if (!s.internalGatesAvailable()) chk_IntGates.enabled = false;
    if (!isTrue(s.HasInternalMod)) chk_IntMod.enabled = false;
    if (!isTrue(s.HasInternalPG)) chk_IntPG.enabled = false;
    loading_ = false;

    shown_.clear();
    for (int i = 0; i < n; ++i) {
        PGRow r = rowValues(i);
        r.master = opened_[static_cast<std::size_t>(i)].master;
        shown_.push_back(r);
    }
    notifyChanged();
}

void ConfigPGForm::chk_enabled_Click(int row) {
    if (!chk_enabled[row].checked()) {
        setRowEnabled(row, false);
        return;
    }
    const bool internal = chk_IntPG.checked();
    VexoEdit_PGOutput[row].setEnabled(internal);
    VexoEdit_GateGPIB[row].setEnabled(!internal);
    VexoEdit_GateOutput[row].setEnabled(!internal);
    op_master[row].enabled = !internal;
    // With internal gates the level controls keep the enabling they have, and so do the source
    // modulation's with internal modulators: its box may not have been set yet at opening, and
    // its own rule enables them once it is cleared.
    const bool modulator = row == 0 && chk_IntMod.checked();
    if (!isChecked(useInternalGates_) && !modulator) setLevelsEnabled(row, true);
}

void ConfigPGForm::chk_IntGates_Click() {
    const bool internal = chk_IntGates.checked();
    if (!loading_) useInternalGates_ = chk_IntGates.value;
    for (int i = 1; i < rowCount(); ++i) {
        if (!loading_) {
            // Unchecking gives the gate rows back their stored levels: the forced ones were only
            // what the internal gates need, and OK would otherwise store levels nobody chose.
            const PGRow& r = opened_[static_cast<std::size_t>(i)];
            if (internal) {
                setLevels(i, kGateHigh, kGateLow, kGateImpedance, kUnchecked);
            } else {
                setLevels(i, r.highLevel, r.lowLevel, r.loadImpedance,
                          isChecked(r.complement) ? kChecked : kUnchecked);
            }
        }
        if (chk_enabled[i].checked()) setLevelsEnabled(i, !internal);
    }
}

void ConfigPGForm::chk_IntMod_Click() {
    if (chk_enabled[0].checked()) setLevelsEnabled(0, !chk_IntMod.checked());
}

void ConfigPGForm::chk_IntPG_Click() {
    if (!loading_) useInternalGates_ = chk_IntGates.value;
    const bool internal = chk_IntPG.checked();
    for (int i = 0; i < rowCount(); ++i) {
        if (!chk_enabled[i].checked()) continue;
        VexoEdit_GateGPIB[i].setEnabled(!internal);
        VexoEdit_GateOutput[i].setEnabled(!internal);
        op_master[i].enabled = !internal;
        setLevelsEnabled(i, !chk_IntGates.checked());
        VexoEdit_PGOutput[i].setEnabled(internal);
    }
}

void ConfigPGForm::levelRule(std::deque<EntryField>& column, int row) {
    const double value = column[row].value();
    for (int j = 0; j < rowCount(); ++j) {
        if (j == row || VexoEdit_GateGPIB[j].value() != VexoEdit_GateGPIB[row].value() ||
            VexoEdit_GateOutput[j].value() != VexoEdit_GateOutput[row].value())
            continue;
        if (column[j].value() != value) column[j].setValue(value);
    }
}

}  // namespace zp
