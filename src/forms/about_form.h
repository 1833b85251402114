#pragma once
// The About box: the program's title and version.

#include "forms/control_registry.h"
#include "forms/controls.h"

namespace zp {

class AboutForm : public FormModel {
  public:
    explicit AboutForm(Interaction& ui);

    // Fills the title and version labels.
    void Form_Load();

    Control f_About, pic_icon, lbl_title, lbl_version, b_OK;

    void b_OK_Click();

    static constexpr int kMajor = 4;
    static constexpr int kMinor = 0;
    static constexpr int kRevision = 5;
    static constexpr const char* kFileDescription = "Veltrix Zentra Pulsed Application";

  private:
    void declareControls();
};

}  // namespace zp
