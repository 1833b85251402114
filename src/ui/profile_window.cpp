#include "ui/profile_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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
    binder_.placeAsDesigned();
    for (const ControlRegistry::Item& item : form.controls().items()) {
        if (item.kind != ControlKind::Window && !item.hasRows()) build(item, item.name);
    }
    binder_.rows([this](int row) { placeRow(row); });
    // Stop must stay easy to hit while the rest of the window shows the wait pointer.
    binder_.widget<QPushButton>("b_meas")->setCursor(Qt::ArrowCursor);
    binder_.widget<QPushButton>("b_meas")->setDefault(false);
    setAutoDefault();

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

void ProfileWindow::build(const ControlRegistry::Item& item, const std::string& name) {
    if (binder_.widget<QWidget>(name) != nullptr) return;
    QWidget* parent = item.container.empty() ? this : binder_.widget<QWidget>(item.container);
    if (parent == nullptr) parent = this;
    QWidget* w = nullptr;
    switch (item.kind) {
        case ControlKind::Frame:
            w = binder_.frame(name);
            break;
        case ControlKind::Label:
            w = binder_.label(name);
            break;
        case ControlKind::Entry:
            w = binder_.entry(name);
            break;
        case ControlKind::CheckBox:
            w = binder_.checkBox(name);
            break;
        case ControlKind::Button:
            w = binder_.button(name);
            break;
        case ControlKind::List:
            w = binder_.list(name);
            break;
        case ControlKind::Option:
            w = binder_.option(name);
            break;
        case ControlKind::Progress:
            w = binder_.progressBar(name);
            break;
        case ControlKind::Plot:
            plot_ = new TracePlot(form_.display());
            w = binder_.plot(name, plot_);
            break;
        default:
            return;
    }
    w->setParent(parent);
    w->show();
}

void ProfileWindow::placeRow(int row) {
    for (const ControlRegistry::Item& item : form_.controls().items()) {
        if (item.hasRows() && row < item.rowCount())
            build(item, ControlRegistry::rowName(item.name, row));
    }
    setAutoDefault();
}

void ProfileWindow::fitToDesign() {
    const Geometry& g = form_.f_PulseProfile.geometry;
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
