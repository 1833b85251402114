/*
 * Builds a fixed-size dialog for a form model and connects the model's callbacks to it. The
 * constructor has the binder build the widgets, passing the picture factory for picture controls.
 * It then registers close and change callbacks that hold only a QPointer, binds the values and
 * sizes the window. makeFormDialog picks the model's window control by the model's concrete type
 * and sets the default button of each dialog it knows.
 */
#include "ui/form_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "forms/about_form.h"
#include "forms/pulse_config_form.h"
#include "forms/rx_gains_form.h"
#include "ui/numeric_entry.h"

namespace zp::ui {

FormDialog::FormDialog(FormModel& form, const Control& window, Interaction& ui, QWidget* parent,
                       PictureFactory picture)
    : QDialog(parent),
      form_(form),
      window_(window),
      binder_(form, this, ui),
      picture_(std::move(picture)) {
    setObjectName(QString::fromStdString(window.name));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    binder_.buildDialog(picture_);
    // A close requested by the model ends the dialog as Accepted. If the model calls back after
    // the dialog is destroyed, the QPointer is null and nothing happens.
    form.onCloseRequest([self = QPointer<FormDialog>(this)] {
        if (self) self->done(QDialog::Accepted);
    });
    form.onChanged([self = QPointer<FormDialog>(this)] {
        if (self) self->fitToDesign();
    });
    binder_.bind();
    fitToDesign();
}

FormDialog::~FormDialog() = default;

void FormDialog::fitToDesign() {
    // Design sizes are in twips, 15 to a pixel at 96 dpi. For example, a window of 4800 by 3600
    // twips becomes 320 by 240 pixels.
    const QSize size(window_.geometry.width / 15, window_.geometry.height / 15);
    // A negative dimension makes the size invalid and leaves the dialog as laid out. setFixedSize
    // runs only when the size differs, so repeated change callbacks do nothing.
    if (size.isValid() && this->size() != size) setFixedSize(size);
}

std::unique_ptr<QDialog> makeFormDialog(FormModel& form, Interaction& ui, QWidget* parent) {
    if (auto* gains = dynamic_cast<RxGainsForm*>(&form)) {
        auto dialog = std::make_unique<FormDialog>(form, gains->f_ConfigRxGains, ui, parent);
        dialog->binder().widget<QPushButton>("b_OKButton")->setDefault(true);
        return dialog;
    }
    if (auto* summary = dynamic_cast<PulseConfigForm*>(&form)) {
        auto dialog = std::make_unique<FormDialog>(form, summary->f_PulseConfig, ui, parent);
        dialog->binder()
            .widget<QLabel>("lbl_PulseConfig")
            ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        dialog->binder().widget<QPushButton>("b_OK")->setDefault(true);
        return dialog;
    }
    if (auto* about = dynamic_cast<AboutForm*>(&form)) {
        // The picture controls of the About dialog show the application's window icon at 32 by 32
        // pixels, or the style's computer icon when no window icon is set. The control name is not
        // used.
        auto icon = [](const std::string&) -> QWidget* {
            auto* picture = new QLabel;
            QIcon shown = QApplication::windowIcon();
            if (shown.isNull())
                shown = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
            picture->setPixmap(shown.pixmap(32, 32));
            return picture;
        };
        auto dialog = std::make_unique<FormDialog>(form, about->f_About, ui, parent, icon);
        dialog->binder().widget<QPushButton>("b_OK")->setDefault(true);
        return dialog;
    }
    // Any other model type yields no dialog, so callers must check for null.
    return nullptr;
}

}  // namespace zp::ui
