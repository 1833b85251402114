#pragma once
// The dialog "Pulse Generator/Modulator Configuration": the ConfigPGForm's controls where its
// table places them (twips, relative to their frames), bound to the model by a FormBinder. Shown
// modally; OK and Cancel close it through the form, the close box is Cancel.

#include <QDialog>

#include "forms/config_pg_form.h"
#include "ui/form_binder.h"

namespace zp::ui {

class ConfigPGDialog : public QDialog {
    Q_OBJECT
  public:
    ConfigPGDialog(ConfigPGForm& form, Interaction& ui, QWidget* parent = nullptr);
    ~ConfigPGDialog() override;

    FormBinder& binder() { return binder_; }

  private:
    ConfigPGForm& form_;
    FormBinder binder_;
};

}  // namespace zp::ui
