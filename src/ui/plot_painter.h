#pragma once
// Draws a TraceDisplay with QPainter: used by the plot widget, the command line's picture and the
// benchmark, so all three show the same plot. Needs only Qt GUI (no widgets).

#include <QRect>

#include "profile/plot_layout.h"
#include "profile/trace_display.h"

class QFontMetrics;
class QPainter;

namespace zp::ui {

// The plot area inside `bounds`, leaving room for the tick labels and the titles.
PlotRect plotArea(const QRect& bounds, const QFontMetrics& metrics);

// Paints the whole plot into `bounds` with the painter's font; returns what it laid out.
PlotLayout paintPlot(QPainter& painter, const TraceDisplay& display, const QRect& bounds);

}  // namespace zp::ui
