#pragma once
// Where everything of the profile plot goes, in pixels, worked out from a TraceDisplay without any
// drawing library: the time axis with round ticks, the value axis scaled to the values, the trace
// as line segments (a min/max envelope per pixel column when the points outnumber the columns),
// gaps where a value is missing, and the marker with its readout. The Qt widget, the command
// line's picture and the benchmark all draw from this.

#include <cstdint>
#include <string>
#include <vector>

#include "profile/trace_display.h"

namespace zp {

// The plot area inside the widget, pixels.
struct PlotRect {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

struct AxisTick {
    double value = 0.0;  // s on the time axis, the format's unit on the value axis
    double pixel = 0.0;  // x for the time axis, y for the value axis
    std::string label;
};

struct PlotAxis {
    double low = 0.0;
    double high = 0.0;
    std::vector<AxisTick> ticks;
};

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};

struct PlotSegment {
    PlotPoint from;
    PlotPoint to;
};

struct TracePath {
    int traceId = -1;
    std::string name;
    TraceColour colour;
    std::vector<PlotSegment> segments;
    std::vector<PlotPoint> dots;  // a point with gaps on both sides
    bool envelope = false;        // drawn as min/max per pixel column
};

struct MarkerMark {
    int markerId = -1;
    double pixelX = 0.0;
    double pixelY = 0.0;  // on the trace; NaN where the trace has no value there
    std::string label;    // "point-in-pulse marker"
    std::string readout;  // "1.25 us  -3.01 dB"
};

struct PlotLayout {
    PlotRect area;
    PlotAxis time;
    PlotAxis value;
    std::string valueTitle;  // "Log Mag (dB)", "Lin Mag", "Phase (deg)"
    std::vector<TracePath> traces;
    std::vector<MarkerMark> markers;
};

// A round step (1, 2 or 5 times a power of ten) that cuts `span` into at most `maxTicks` parts.
double roundStep(double span, int maxTicks);

// A time with the largest declared prefix that keeps it at 1 or more ("2 us", "500 ns"); zero and
// times of a second or more take the bare unit ("0 s", "1.5 s").
std::string timeText(double seconds, const std::string& unit,
                     const std::vector<UnitPrefix>& prefixes, int significantDigits = 6);

// "dB", "" (linear), "deg" for the format codes 0 to 2.
std::string valueUnit(int formatCode);
// The marker's value as the readout shows it: "-3.01 dB", "0.7071", "45.00 deg", "no value".
std::string valueText(double value, int formatCode);

// The time axis from start to stop (whichever way round), ticks at round times inside it.
PlotAxis timeAxis(double start, double stop, const std::string& unit,
                  const std::vector<UnitPrefix>& prefixes, double left, double width, int maxTicks);
// The value axis from the finite values, widened to round ticks (top of the area = high).
PlotAxis valueAxis(const std::vector<const DisplayTrace*>& traces, double top, double height,
                   int maxTicks);

// Pixel <-> value along an axis drawn from `start` pixels over `length` pixels (y runs upwards).
double timeToPixel(const PlotAxis& axis, double seconds, const PlotRect& area);
double pixelToTime(const PlotAxis& axis, double pixelX, const PlotRect& area);
double valueToPixel(const PlotAxis& axis, double value, const PlotRect& area);

// The trace's line: segments between neighbouring points with values, broken at gaps; above one
// point per pixel column, a vertical min/max segment per column and the joins between columns.
TracePath tracePath(const DisplayTrace& trace, const PlotAxis& time, const PlotAxis& value,
                    const PlotRect& area);

// Everything of the display laid out in `area`.
PlotLayout layOutPlot(const TraceDisplay& display, const PlotRect& area, int maxTimeTicks = 8,
                      int maxValueTicks = 6);

}  // namespace zp
