#pragma once
// The profile window "Veltrix Zentra Pulse Profile": the ProfileForm's controls where its table
// places them (twips, relative to their frames), bound to the model by a FormBinder, with the
// TracePlot drawing the trace display in place of tr_PulseProfile. A dialog shown modally; its
// close box goes through the form's close rule (refused while a sweep runs).

#include <QDialog>

#include "forms/profile_form.h"
#include "ui/form_binder.h"

namespace zp::ui {

class TracePlot;

class ProfileWindow : public QDialog {
    Q_OBJECT
  public:
    ProfileWindow(ProfileForm& form, Interaction& ui, QWidget* parent = nullptr);
    ~ProfileWindow() override;

    FormBinder& binder() { return binder_; }
    TracePlot* plot() const { return plot_; }
    // Runs a button as its click does.
    void trigger(const QString& objectName);

    // Esc and the close box: only when the form lets the window close.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void fitToDesign();
    void setAutoDefault();

    ProfileForm& form_;
    FormBinder binder_;
    TracePlot* plot_ = nullptr;
};

}  // namespace zp::ui
