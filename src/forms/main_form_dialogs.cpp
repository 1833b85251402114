// The small dialogs the main window's menus open modally.

#include "forms/about_form.h"
#include "forms/main_form.h"
#include "forms/pulse_config_form.h"
#include "forms/rx_gains_form.h"

namespace zp {

void MainForm::m_ConfigRx_Click() {
    RxGainsForm gains(state_, bench_, ui_);
    gains.Form_Load();
    ui_.showModal(gains);
}

void MainForm::m_PulseConfig_Click() {
    PulseConfigForm summary(bench_, ui_);
    {
        // The busy pointer covers only the summary's loading; its scope closes before the dialog
        // is shown, so the modal window gets the normal pointer.
        BusyPointer busy(ui_);
        summary.Form_Load();
    }
    ui_.showModal(summary);
}

void MainForm::m_about_Click() {
    AboutForm about(ui_);
    about.Form_Load();
    ui_.showModal(about);
}

}  // namespace zp
