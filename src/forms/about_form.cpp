/*
 * The About box model. The constructor registers its window, icon, two labels and OK button.
 * Form_Load writes the title and the version text into the labels and announces the change, and
 * the OK button's click closes the box.
 */
#include "forms/about_form.h"

#include <string>

namespace zp {

AboutForm::AboutForm(Interaction& ui) : FormModel(ui) {
    declareControls();
}

void AboutForm::declareControls() {
    ControlRegistry& t = controls_;
    t.clear();
    t.window(f_About, {"f_About", "About", {0, 0, 5040, 1800}});
    // The icon is a picture the view draws.
    t.plot(pic_icon, {"pic_icon", "", {240, 240, 480, 480}}, "");
    t.label(lbl_title, {"lbl_title", "Application Title", {960, 240, 3840, 255}}, "");
    t.label(lbl_version, {"lbl_version", "Version", {960, 600, 3840, 255}}, "");
    t.button(b_OK, {"b_OK", "OK", {3720, 1200, 1095, 375}}, "", [this] { b_OK_Click(); });
}

void AboutForm::Form_Load() {
    // The version text is built from the three constants, so 4, 0 and 5 give "Version 4.0.5".
    lbl_version.caption = "Version " + std::to_string(kMajor) + "." + std::to_string(kMinor) + "." +
                          std::to_string(kRevision);
    lbl_title.caption = kFileDescription;
    notifyChanged();
}

void AboutForm::b_OK_Click() {
    requestClose();
}

}  // namespace zp
