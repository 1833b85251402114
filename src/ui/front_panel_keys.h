#pragma once
// Front-panel key presses inside the program: an event that stands for the analyzer's
// "WM_TS_FPKEY" message, and the one application-wide filter that turns it into the keystroke
// the focused entry field of the active window understands (FrontPanelHook decides which).

#include <QEvent>
#include <QObject>
#include <cstdint>

#include "forms/front_panel_keys.h"

namespace zp::ui {

class FrontPanelKeyEvent : public QEvent {
  public:
    explicit FrontPanelKeyEvent(std::int32_t parameter) : QEvent(type()), parameter_(parameter) {}
    // Registered once, on first use.
    static QEvent::Type type();
    // As the message carries it: the key code times 65536.
    std::int32_t parameter() const { return parameter_; }

  private:
    std::int32_t parameter_;
};

// What the analyzer's front-panel service does for a key press: posts it to the program.
void postFrontPanelKey(int code);

// Install once on the application; every other event passes unchanged.
class FrontPanelKeyFilter : public QObject {
    Q_OBJECT
  public:
    explicit FrontPanelKeyFilter(const FrontPanelHook& hook, QObject* parent = nullptr)
        : QObject(parent), hook_(hook) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const FrontPanelHook& hook_;
};

}  // namespace zp::ui
