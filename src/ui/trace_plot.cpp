/*
 * Paints the TraceDisplay through paintPlot and lets a left-button drag move the display's first
 * marker. The marker's time is converted from the pixel by the same layout the painter uses, so
 * the pointer and the drawn marker agree.
 */
#include "ui/trace_plot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "ui/plot_painter.h"

namespace zp::ui {

TracePlot::TracePlot(TraceDisplay& display, QWidget* parent) : QWidget(parent), display_(display) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::SizeHorCursor);
    // The display outlives this widget (it belongs to the window model); a notice arriving after
    // the widget went must do nothing.
    display_.onRedraw([self = QPointer<TracePlot>(this)] {
        if (self) self->update();
    });
}

void TracePlot::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter painter(this);
    paintPlot(painter, display_, rect());
}

void TracePlot::mousePressEvent(QMouseEvent* event) {
    // Without a marker there is nothing to drag, so the press is ignored and dragging_ stays
    // false.
    if (event->button() != Qt::LeftButton || display_.markers().empty()) return;
    dragging_ = true;
    dragTo(event->position().x());
}

void TracePlot::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) dragTo(event->position().x());
}

void TracePlot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void TracePlot::dragTo(double pixelX) {
    if (display_.markers().empty()) return;
    // The layout is computed again from the current size and font, so a resize between the press
    // and a move is followed.
    const PlotLayout layout = layOutPlot(display_, plotArea(rect(), fontMetrics()));
    const DisplayMarker& marker = display_.markers().front();
    display_.moveMarker(marker.id, pixelToTime(layout.time, pixelX, layout.area));
    update();
    emit markerMoved(display_.markers().front().x);
}

}  // namespace zp::ui
