// The profile window's rules land with the sweep and the trace display; until then the window
// opens with its designed controls and closes.

#include "forms/main_form.h"
#include "forms/profile_form.h"

namespace zp {

void ProfileForm::Form_Load() {
    if (main_.state().isFourPort()) applyFourPortLayout();
    TraceHeight = tr_PulseProfile.geometry.height;
}
void ProfileForm::Form_Unload() {}
void ProfileForm::b_Close_Click() {
    if (!sweepRunning_) requestClose();
}
void ProfileForm::cmb_param_Click() {
    cmb_SrcPort.enabled = cmb_param.text().find('S') == std::string::npos;
}
void ProfileForm::b_help_Click() {}
void ProfileForm::b_meas_Click() {}
void ProfileForm::ob_format_Click() {}
void ProfileForm::b_Gates_Click() {}
void ProfileForm::chk_coupled_Click() {}
void ProfileForm::b_Apply_Click() {}
void ProfileForm::b_MarkerToDelay_Click() {}
void ProfileForm::widthRule(int) {}
void ProfileForm::delayRule(int) {}
void ProfileForm::stopRule() {}
void ProfileForm::SUpdateNumPoints() {}
double ProfileForm::gateWidth(int) {
    return 0.0;
}
double ProfileForm::gateDelay(int) {
    return 0.0;
}
void ProfileForm::yield() {}
void ProfileForm::progressStart(std::int64_t) {}
void ProfileForm::progress(std::int64_t) {}
void ProfileForm::progressEnd() {}
void ProfileForm::dataRead(const ProfileData&) {}

}  // namespace zp
