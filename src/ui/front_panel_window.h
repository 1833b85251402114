#pragma once
// "Front Panel": the simulated bench's stand-in for the analyzer's multiplier and backspace keys.
// Each button posts its key to the program as the analyzer's front-panel service would. The
// window never takes the focus, so the key reaches the field being edited, and it stays usable
// while a dialog is shown modally, as the instrument's keys do.

#include <QWidget>

namespace zp::ui {

class FrontPanelWindow : public QWidget {
    Q_OBJECT
  public:
    explicit FrontPanelWindow(QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;

  private:
    // Stays usable over the modal dialog that blocked it: it goes with that dialog until the
    // dialog goes.
    void followModal();
};

}  // namespace zp::ui
