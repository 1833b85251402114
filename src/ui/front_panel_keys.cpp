/*
 * Carries front-panel key presses through Qt's event queue and turns them into keystrokes for the
 * focused widget. postFrontPanelKey posts a custom event to the application object.
 * FrontPanelKeyFilter, installed on the application, catches that event type and asks the hook to
 * translate the key for the active window and the focused field. It then sends a synthetic press
 * and release to that field.
 */
#include "ui/front_panel_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zp::ui {

namespace {

// Typed as the person would: a press and a release, the upper-case letters with Shift.
void typeInto(QWidget* target, const std::string& keystroke) {
    int key = Qt::Key_Backspace;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
    if (keystroke != kBackspaceKeystroke) {
        text = QString::fromStdString(keystroke);
        const QChar letter = text.at(0);
        // The key code comes from the first character only, and both 'k' and 'K' give Qt::Key_K.
        key = Qt::Key_A + (letter.toUpper().unicode() - u'A');
        if (letter.isUpper()) modifiers = Qt::ShiftModifier;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace

QEvent::Type FrontPanelKeyEvent::type() {
    // A function-local static is initialised once, so every event and the filter agree on the same
    // type.
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}

void postFrontPanelKey(int code) {
    // Qt owns a posted event.
    QCoreApplication::postEvent(QCoreApplication::instance(),
                                new FrontPanelKeyEvent(frontPanelKeyParameter(code)));
}

bool FrontPanelKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != FrontPanelKeyEvent::type()) return QObject::eventFilter(watched, event);
    QWidget* active = QApplication::activeWindow();
    QWidget* focused = active != nullptr ? active->focusWidget() : nullptr;
    const KeyWindow window =
        keyWindowNamed(active != nullptr ? active->objectName().toStdString() : std::string());
    const std::string keystroke =
        hook_.translate(static_cast<FrontPanelKeyEvent*>(event)->parameter(), window,
                        focused != nullptr ? focused->objectName().toStdString() : std::string());
    if (!keystroke.empty() && focused != nullptr) typeInto(focused, keystroke);
    // The custom event is always consumed, even when the hook returns no keystroke or no widget
    // has the focus.
    return true;
}

}  // namespace zp::ui
