/*
 * Builds a small tool window with one button per entry of a fixed key table; each button posts its
 * key code as a front-panel key press. The window and its buttons never take the focus, so the
 * focus stays in the field being edited. When a modal dialog blocks the window, it becomes a
 * transient of that dialog's window. When that window is destroyed, it returns to its owner's
 * window.
 */
#include "ui/front_panel_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "forms/front_panel_keys.h"
#include "ui/front_panel_keys.h"

namespace zp::ui {

namespace {

struct PanelKey {
    int code;
    const char* caption;
    const char* tip;
};

constexpr PanelKey kPanelKeys[] = {
    {fpkey::kGigaNano, "G/n", "Giga in a frequency field, nano in a time field"},
    {fpkey::kMegaMicro, "M/u", "Mega in a frequency field, micro in a time field"},
    {fpkey::kKiloMilli, "k/m", "kilo in a frequency field, milli in a time field"},
    {fpkey::kBackspace, "Bksp", "Backspace"},
};

}  // namespace

FrontPanelWindow::FrontPanelWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("f_FrontPanel"));
    setWindowTitle(tr("Front Panel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* grid = new QGridLayout(this);
    int column = 0;
    for (const PanelKey& key : kPanelKeys) {
        auto* button = new QPushButton(QString::fromLatin1(key.caption), this);
        // Names of the form fpkey_<code> let each button be found by its key code.
        button->setObjectName(QStringLiteral("fpkey_%1").arg(key.code));
        button->setToolTip(tr(key.tip));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this,
                [code = key.code] { postFrontPanelKey(code); });
        grid->addWidget(button, 0, column++);
    }
}

bool FrontPanelWindow::event(QEvent* event) {
    // Blocking is being worked out when this arrives; change the parent once it is done.
    if (event->type() == QEvent::WindowBlocked) {
        QTimer::singleShot(0, this, &FrontPanelWindow::followModal);
    }
    return QWidget::event(event);
}

void FrontPanelWindow::followModal() {
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* own = windowHandle();
    if (modal == nullptr || modal->windowHandle() == nullptr || own == nullptr) return;
    // The owner is looked up before the transient parent changes, so that it can be restored
    // later. Because it is held in a QPointer, the restore sets a null transient parent if the
    // owner's window has gone in the meantime.
    QWindow* owner = parentWidget() != nullptr ? parentWidget()->window()->windowHandle() : nullptr;
    own->setTransientParent(modal->windowHandle());
    connect(modal->windowHandle(), &QObject::destroyed, this, [this, owner = QPointer(owner)] {
        if (windowHandle() != nullptr) windowHandle()->setTransientParent(owner);
    });
}

}  // namespace zp::ui
