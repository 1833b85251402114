// The plot widget: dragging the marker, drawing on the display's notice, segments not a polyline.

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include "ui/plot_painter.h"
#include "ui/trace_plot.h"
#include "ui_test_support.h"

namespace zp::ui::testing {
namespace {

// A display as the profile window leaves it after a sweep of 0 to 10 us.
void fill(TraceDisplay& d, std::int32_t points) {
    // Clears first so a display that already holds traces ends up with only this one, whose index
    // addTrace returns.
    d.clear();
    const int t = d.addTrace(0, 10e-6, points);
    d.setTraceColour(t, {0, 255, 0});
    std::vector<double> v(static_cast<std::size_t>(points));
    // The values cycle through -3 to 3 with period 7: i = 0 gives -3, i = 6 gives 3, and i = 7
    // drops back to -3, so neighbouring points always differ and each one needs its own segment.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = (i % 7) - 3.0;
    d.setTraceValues(v, t);
    d.declareUnit("s");
    d.declareUnitPrefix("u", 1e-6);
    d.setTraceName("S21", t);
    // The marker starts at 5 us, the middle of the 0 to 10 us span.
    const int m = d.addMarker(false, 5e-6, t);
    d.setMarkerLabel("point-in-pulse marker", m, t);
}

// The point sits at the widget's vertical middle, the event's own button is always Left, and
// buttons gives what is held during the event.
void mouse(QWidget* w, QEvent::Type type, double x, Qt::MouseButtons buttons) {
    const QPointF at(x, w->height() / 2.0);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(TracePlot, DraggingMovesTheMarkerWithinTheTrace) {
    TraceDisplay d;
    fill(d, 101);
    TracePlot plot(d);
    plot.resize(600, 300);
    const PlotRect area = plotArea(plot.rect(), plot.fontMetrics());
    // The axis spans 0 to 10 us across area.width, so a fifth of the width from the left edge maps
    // to 2 us.
    const double at2us = area.left + area.width * 0.2;
    std::vector<double> moved;
    QObject::connect(&plot, &TracePlot::markerMoved, [&](double x) { moved.push_back(x); });

    mouse(&plot, QEvent::MouseMove, at2us, Qt::NoButton);
    EXPECT_EQ(d.markers()[0].x, 5e-6) << "moving without the button held does nothing";
    mouse(&plot, QEvent::MouseButtonPress, at2us, Qt::LeftButton);
    EXPECT_NEAR(d.markers()[0].x, 2e-6, 1e-12);
    // The drag goes 50 pixels past the right edge of the area and must clamp to the last x of the
    // trace.
    mouse(&plot, QEvent::MouseMove, area.left + area.width + 50, Qt::LeftButton);
    EXPECT_EQ(d.markers()[0].x, 10e-6) << "kept at the end of the trace";
    mouse(&plot, QEvent::MouseButtonRelease, at2us, Qt::NoButton);
    mouse(&plot, QEvent::MouseMove, at2us, Qt::NoButton);
    EXPECT_EQ(d.markers()[0].x, 10e-6);
    // Only the press and the drag were reported; the release and the later move without a button
    // add nothing.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1], 10e-6);
}

TEST(TracePlot, TheDisplaysRedrawReachesTheScreen) {
    TraceDisplay d;
    auto plot = std::make_unique<TracePlot>(d);
    plot->resize(300, 200);
    plot->show();
    QApplication::processEvents();
    // The count is taken after the first show has painted, so only later paints are compared.
    const int before = plot->paintCount();
    fill(d, 11);
    QApplication::processEvents();
    EXPECT_EQ(plot->paintCount(), before) << "only the redraw notice paints";
    d.redraw();
    QApplication::processEvents();
    EXPECT_GT(plot->paintCount(), before);
    // The plot is destroyed while the display lives on, and the display must then notify nobody.
    plot.reset();
    d.redraw();  // a notice after the widget went does nothing
}

// Records what the painter hands to the engine.
class RecordingEngine : public QPaintEngine {
  public:
    RecordingEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // The pen is tracked from state changes so drawLines can tell the colour in force when the
    // lines arrive.
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyPen) pen = s.pen();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawLines(const QLineF*, int count) override {
        if (pen.color() == QColor(0, 255, 0)) greenLines += count;
    }
    void drawPolygon(const QPointF*, int count, PolygonDrawMode mode) override {
        // In polyline mode, count is the number of joined points, so a long polyline would show up
        // here.
        if (mode == PolylineMode) longestPolyline = std::max(longestPolyline, count);
    }
    Type type() const override { return User; }
    QPen pen;
    int greenLines = 0;
    int longestPolyline = 0;
};

// A 600 x 300 image whose painter hands everything to the recording engine.
struct RecordingDevice : QImage {
    RecordingDevice() : QImage(600, 300, QImage::Format_RGB32) {}
    // QPainter asks the device for its engine, so this override routes every call to the recorder;
    // the member is mutable because the override is const.
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;
};

TEST(TracePlot, TheTraceIsDrawnAsSegmentsInGreen) {
    TraceDisplay d;
    // 16000 points in a 600 pixel wide rectangle.
    fill(d, 16000);
    RecordingDevice device;
    {
        QPainter p(&device);
        paintPlot(p, d, QRect(0, 0, 600, 300));
    }
    // Many green lines but no polyline of ten or more points means the trace went out as separate
    // segments.
    EXPECT_GT(device.engine.greenLines, 500);
    EXPECT_LT(device.engine.longestPolyline, 10);
}

}  // namespace
}  // namespace zp::ui::testing
