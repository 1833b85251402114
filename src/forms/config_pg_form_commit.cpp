// The pulse generator dialog's buttons: OK writes what was changed, Cancel nothing, Help opens
// the manual at the dialog's topic.

#include <algorithm>
#include <utility>

#include "core/numeric.h"
#include "core/pulsed_module.h"
#include "forms/config_pg_form.h"
#include "forms/main_form.h"
#include "instruments/help_file_query.h"

namespace zp {

PGRow ConfigPGForm::rowValues(int row) const {
    PGRow r;
    r.gateOutput = toInt16(VexoEdit_GateOutput[row].value());
    r.gpibAddress = toInt16(VexoEdit_GateGPIB[row].value());
    r.master = toBool16(master_ == row);
    r.enabled = chk_enabled[row].value;
    r.highLevel = static_cast<float>(VexoEdit_High[row].value());
    r.lowLevel = static_cast<float>(VexoEdit_Low[row].value());
    r.complement = chk_compl[row].value;
    r.loadImpedance = toInt32(VexoEdit_Imp[row].value());
    r.intPGOutput = toInt16(VexoEdit_PGOutput[row].value());
    return r;
}

void ConfigPGForm::b_OKButton_Click() {
    const int n = rowCount();
    for (int i = 0; i < n; ++i) {
        if (master_ == i && !chk_enabled[i].checked() && !chk_IntPG.checked()) {
            ui_.message(kMasterMessage, MessageKind::Information);
            return;
        }
    }
    PulsedModule& s = main_.state();
    // A row left as it was shown, or back at its stored values, keeps its cells as they are
    // (texts of a recalled file, the start-up's doubles), so opening and OK change nothing.
    for (int i = 0; i < n; ++i) {
        const PGRow r = rowValues(i);
        const auto at = static_cast<std::size_t>(i);
        if (r != shown_[at] && r != opened_[at]) s.SWriteRow(i, r);
    }
    for (int i = 0; i < std::min(n, main_.rowCount()); ++i) {
        main_.VexoEdit_width[i].setEnabled(chk_enabled[i].checked());
        main_.VexoEdit_delay[i].setEnabled(chk_enabled[i].checked());
    }
    s.UseInternalGates = chk_IntGates.value;
    s.UseInternalPG = chk_IntPG.value;
    s.UseInternalMod = chk_IntMod.value;
    committed_ = true;
    main_.notifyChanged();
    requestClose();
}

void ConfigPGForm::b_CancelButton_Click() {
    requestClose();
}

void ConfigPGForm::b_help_Click() {
    HelpFileQuery help = queryHelpFile(main_.bench());
    ui_.showHelp({std::move(help.file), kHelpTopic, std::move(help.error)});
}

}  // namespace zp
