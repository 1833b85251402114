/*
 * Draws a profile plot with QPainter from a layout made by layOutPlot. The plot area is worked out
 * from font metrics. The painting order is the black background, the grid, the frame, the tick
 * labels, then each trace with its name, and finally the markers. Every pen has width 0, so lines
 * are drawn one pixel wide. paintPlot returns the layout it drew.
 */
#include "ui/plot_painter.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QVector>
#include <cmath>

namespace zp::ui {
namespace {

const QColor kBackground(0, 0, 0);
const QColor kGrid(60, 60, 60);
const QColor kFrame(150, 150, 150);
const QColor kText(210, 210, 210);
const QColor kMarker(255, 255, 0);

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

void paintAxes(QPainter& p, const PlotLayout& l, const QFontMetrics& fm) {
    const QRectF area(l.area.left, l.area.top, l.area.width, l.area.height);
    const double bottom = area.bottom();
    // Grid lines go first so that the frame and the labels are drawn over them.
    p.setPen(QPen(kGrid, 0, Qt::DotLine));
    for (const AxisTick& t : l.time.ticks)
        p.drawLine(QPointF(t.pixel, area.top()), QPointF(t.pixel, bottom));
    for (const AxisTick& t : l.value.ticks)
        p.drawLine(QPointF(area.left(), t.pixel), QPointF(area.right(), t.pixel));
    p.setPen(QPen(kFrame, 0));
    p.drawRect(area);
    p.setPen(kText);
    for (const AxisTick& t : l.time.ticks) {
        const QString label = text(t.label);
        const double w = fm.horizontalAdvance(label);
        p.drawLine(QPointF(t.pixel, bottom), QPointF(t.pixel, bottom + 4));
        // Time labels are centred under their tick, below a 4-pixel tick mark.
        p.drawText(QPointF(t.pixel - w / 2, bottom + 5 + fm.ascent()), label);
    }
    for (const AxisTick& t : l.value.ticks) {
        const QString label = text(t.label);
        const double w = fm.horizontalAdvance(label);
        p.drawLine(QPointF(area.left() - 4, t.pixel), QPointF(area.left(), t.pixel));
        // Value labels end 6 pixels left of the frame. They are moved down by half the ascent so
        // that they centre on the tick.
        p.drawText(QPointF(area.left() - 6 - w, t.pixel + fm.ascent() / 2.0 - 1), label);
    }
    // The value axis title sits just above the top-left corner of the area.
    p.drawText(QPointF(area.left(), area.top() - fm.descent() - 2), text(l.valueTitle));
}

void paintTrace(QPainter& p, const TracePath& path) {
    // Segments, never one long polyline: a wide pen on a polyline of thousands of points joins
    // every corner and is slow.
    const QColor colour(path.colour.red, path.colour.green, path.colour.blue);
    p.setPen(QPen(colour, 0));
    QVector<QLineF> lines;
    lines.reserve(static_cast<qsizetype>(path.segments.size()));
    for (const PlotSegment& s : path.segments)
        lines.append(QLineF(s.from.x, s.from.y, s.to.x, s.to.y));
    p.drawLines(lines);
    QVector<QPointF> dots;
    for (const PlotPoint& d : path.dots) dots.append(QPointF(d.x, d.y));
    p.drawPoints(dots.constData(), static_cast<int>(dots.size()));
}

void paintMarker(QPainter& p, const MarkerMark& m, const PlotLayout& l, const QFontMetrics& fm) {
    const double top = l.area.top;
    p.setPen(QPen(kMarker, 0, Qt::DashLine));
    p.drawLine(QPointF(m.pixelX, top), QPointF(m.pixelX, top + l.area.height));
    p.setPen(kMarker);
    // Without a finite y, only the dashed line and the readout are drawn.
    if (std::isfinite(m.pixelY)) {
        const QPointF at(m.pixelX, m.pixelY);
        p.setBrush(Qt::NoBrush);
        // The triangle is drawn as an outline with its tip on the marked point; it is 10 pixels
        // wide and 9 high and points down.
        p.drawPolygon(QVector<QPointF>{at, at + QPointF(-5, -9), at + QPointF(5, -9)});
    }
    const QString readout = text(m.label) + QStringLiteral(": ") + text(m.readout);
    const double w = fm.horizontalAdvance(readout);
    // The readout is right-aligned to the area's right edge, just above the area.
    p.drawText(QPointF(l.area.left + l.area.width - w, top - fm.descent() - 2), readout);
}

}  // namespace

PlotRect plotArea(const QRect& bounds, const QFontMetrics& fm) {
    // The margins come from text widths. The left leaves room for a value label as wide as
    // "-000.00", and the right for half of a time label such as "000 ns". The top leaves two text
    // lines for names and titles, and the bottom one line for time labels.
    const double left = bounds.left() + fm.horizontalAdvance(QStringLiteral("-000.00")) + 10;
    const double top = bounds.top() + fm.height() * 2 + 6;
    const double right = bounds.right() - fm.horizontalAdvance(QStringLiteral("000 ns")) / 2.0 - 4;
    const double bottom = bounds.bottom() - fm.height() - 8;
    // The width and height never drop below 1, even when the bounds are smaller than the margins.
    return {left, top, std::max(1.0, right - left), std::max(1.0, bottom - top)};
}

PlotLayout paintPlot(QPainter& p, const TraceDisplay& display, const QRect& bounds) {
    const QFontMetrics fm(p.font());
    const PlotLayout layout = layOutPlot(display, plotArea(bounds, fm));
    p.fillRect(bounds, kBackground);
    paintAxes(p, layout, fm);
    double nameX = layout.area.left;
    for (const TracePath& t : layout.traces) {
        paintTrace(p, t);
        if (t.name.empty()) continue;
        p.setPen(QColor(t.colour.red, t.colour.green, t.colour.blue));
        const QString name = text(t.name);
        p.drawText(QPointF(nameX, bounds.top() + fm.ascent() + 2), name);
        // Trace names run in a row across the top, 12 pixels apart, each in its trace's colour. A
        // trace without a name gets no entry.
        nameX += fm.horizontalAdvance(name) + 12;
    }
    for (const MarkerMark& m : layout.markers) paintMarker(p, m, layout, fm);
    return layout;
}

}  // namespace zp::ui
