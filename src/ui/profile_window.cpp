/*
 * Builds the modal window for a ProfileForm. The binder creates the controls and calls back for
 * the plot, which is answered with a TracePlot over the form's display. The window then turns off
 * auto-default on its buttons, hooks the form's close and change notices, binds, and sizes itself.
 * Esc goes through reject and the close box through closeEvent, and both ask form_.mayClose first.
 */
#include "ui/profile_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "ui/numeric_entry.h"
#include "ui/trace_plot.h"

namespace zp::ui {

ProfileWindow::ProfileWindow(ProfileForm& form, Interaction& ui, QWidget* parent)
    : QDialog(parent), form_(form), binder_(form, this, ui) {
    setObjectName(QString::fromStdString(form.f_PulseProfile.name));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    binder_.buildDialog(
        [this](const std::string&) -> QWidget* {
            plot_ = new TracePlot(form_.display());
            return plot_;
        },
        [this] { setAutoDefault(); });
    // Stop must stay easy to hit while the rest of the window shows the wait pointer.
    binder_.widget<QPushButton>("b_meas")->setCursor(Qt::ArrowCursor);
    binder_.widget<QPushButton>("b_meas")->setDefault(false);
    setAutoDefault();

    // Both callbacks hold a QPointer, so a notice that arrives after the window is gone does
    // nothing.
    form.onCloseRequest([self = QPointer<ProfileWindow>(this)] {
        if (self) self->done(QDialog::Accepted);
    });
    form.onChanged([self = QPointer<ProfileWindow>(this)] {
        if (self) self->fitToDesign();
    });
    binder_.bind();
    fitToDesign();
}

ProfileWindow::~ProfileWindow() = default;

void ProfileWindow::setAutoDefault() {
    // Enter belongs to the entry fields, not to a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

void ProfileWindow::fitToDesign() {
    const Geometry& g = form_.f_PulseProfile.geometry;
    // The design sizes are in twips and are divided by 15 here, so a width of 9000 becomes 600
    // pixels. An invalid size, from a zero or negative dimension, leaves the window as it is.
    const QSize size(g.width / 15, g.height / 15);
    if (size.isValid() && this->size() != size) setFixedSize(size);
}

void ProfileWindow::trigger(const QString& objectName) {
    binder_.trigger(objectName.toStdString());
}

void ProfileWindow::reject() {
    if (form_.mayClose()) QDialog::reject();
}

void ProfileWindow::closeEvent(QCloseEvent* event) {
    if (form_.mayClose()) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

}  // namespace zp::ui
