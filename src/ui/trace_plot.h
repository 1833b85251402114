#pragma once
// The profile window's plot: draws a TraceDisplay (axes with round ticks, the trace as segments,
// its name, the point-in-pulse marker with its readout) and lets the person drag the marker with
// the mouse. It draws again whenever the display is told to redraw.

#include <QWidget>

#include "profile/trace_display.h"

namespace zp::ui {

class TracePlot : public QWidget {
    Q_OBJECT
  public:
    explicit TracePlot(TraceDisplay& display, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {560, 300}; }
    QSize minimumSizeHint() const override { return {240, 140}; }
    // How often the plot was painted (tests see a redraw reach the screen).
    int paintCount() const { return paints_; }

  signals:
    // The person moved the marker to this time, s.
    void markerMoved(double x);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void dragTo(double pixelX);

    TraceDisplay& display_;
    bool dragging_ = false;
    int paints_ = 0;
};

}  // namespace zp::ui
