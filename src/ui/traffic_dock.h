#pragma once
// The Instrument Traffic dock: the I/O trace as it grows, read on a timer so that the instruments
// never wait on a widget, and written into the text in one batch per tick. The rules (bound,
// filter, pause) are TrafficLog's.

#include <QDockWidget>
#include <QTimer>
#include <set>
#include <vector>

#include "forms/traffic_log.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace zp {
class IoTrace;
}

namespace zp::ui {

class TrafficDock : public QDockWidget {
    Q_OBJECT
  public:
    static constexpr int kTickMs = 100;

    // `addresses`: the generators the setup drives; others join the filter list once seen.
    TrafficDock(const IoTrace* trace, const std::vector<int>& addresses, QWidget* parent = nullptr);

    // One tick: the trace's new lines into the log, the log's changes into the text.
    void poll();
    TrafficLog& log() { return log_; }

  private:
    void listAddresses(const std::set<int>& addresses);
    void chooseFilter();
    void showUpdate();

    const IoTrace* trace_;  // none on a bench without a trace
    TrafficLog log_;
    QTimer timer_;
    QPlainTextEdit* text_;
    QComboBox* filter_;
    QPushButton* pause_;
    std::set<int> listed_;
};

}  // namespace zp::ui
