#pragma once
// A small modal dialog for any window model: every control of its table at its designed place
// (twips, relative to its frame), bound by a FormBinder. The model's own Close (OK, Cancel)
// closes it; Esc and the close box close it without running a rule.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "forms/control_registry.h"
#include "ui/form_binder.h"

namespace zp::ui {

class FormDialog : public QDialog {
    Q_OBJECT
  public:
    // `window`: the model's window control (caption and size). `picture` brings the widget of
    // a picture control (ControlKind::Plot); without it such a control gets an empty widget.
    using PictureFactory = std::function<QWidget*(const std::string& name)>;
    FormDialog(FormModel& form, const Control& window, Interaction& ui, QWidget* parent = nullptr,
               PictureFactory picture = {});
    ~FormDialog() override;

    FormBinder& binder() { return binder_; }

  private:
    void fitToDesign();

    FormModel& form_;
    const Control& window_;
    FormBinder binder_;
    PictureFactory picture_;
};

// The view of a dialog model this front end knows (receiver gains, pulse configuration, About);
// nothing for another model.
std::unique_ptr<QDialog> makeFormDialog(FormModel& form, Interaction& ui, QWidget* parent);

}  // namespace zp::ui
