// Round steps, time texts, both axes, the trace's segments, gaps and envelope, and the marker's
// readout: what the plot draws, compared as text.

#include <gtest/gtest.h>

#include <cmath>

#include "forms/golden.h"
#include "profile/plot_layout.h"

namespace zp {
namespace {

using test::note;

const std::vector<UnitPrefix> kTime{{"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 0.001}};

// "low..high label@pixel ..."
std::string text(const PlotAxis& a) {
    std::string s = note(a.low) + ".." + note(a.high);
    for (const AxisTick& t : a.ticks) s += " " + t.label + "@" + note(t.pixel);
    return s;
}

// Segments "x,y-x,y", then the dots "x,y".
std::string text(const TracePath& p) {
    std::string s = p.envelope ? "envelope" : "line";
    for (const PlotSegment& g : p.segments)
        s += " " + note(g.from.x) + "," + note(g.from.y) + "-" + note(g.to.x) + "," + note(g.to.y);
    for (const PlotPoint& d : p.dots) s += " dot " + note(d.x) + "," + note(d.y);
    return s;
}

DisplayTrace trace(std::int32_t points, std::vector<double> values, double stop = 1.0) {
    return {0, 0.0, stop, points, {}, std::move(values), ""};
}

TEST(PlotLayout, AxesGapsEnvelopesAndTheMarkerReadout) {
    test::Golden g(__FILE__);
    const std::pair<double, int> steps[] = {{10.0, 5}, {1e-6, 8}, {7.0, 7},  {3.0, 8},
                                            {9.0, 1},  {0.0, 5},  {-4.0, 5}, {100.0, 0}};
    for (const auto& [span, ticks] : steps) g("step", span, ticks, roundStep(span, ticks));
    for (const double s :
         {0.0, 2e-6, 5e-7, 1.5, 2e-3, 1e-13, -3e-9, 1e-6, 0.9999999999e-6, 999e-9, 1.234567e-6})
        g("time", s, timeText(s, "s", kTime));
    g("time", timeText(2e-6, "s", {}));
    g(text(timeAxis(0, 8e-6, "s", kTime, 50, 400, 8)));
    g(text(timeAxis(1e-6, 0, "s", kTime, 0, 100, 4)));
    const PlotAxis late = timeAxis(1.3e-6, 2.1e-6, "s", kTime, 0, 100, 4);
    g(text(late), pixelToTime(late, 60, {10, 0, 100, 0}));
    g(text(timeAxis(0, 0, "s", kTime, 0, 100, 4)));  // an empty span still draws, forward
    g(text(timeAxis(2e-6, 2e-6, "s", kTime, 0, 100, 4)));
    // The value axis scales to the shown finite values.
    for (const DisplayTrace& t :
         {trace(3, {-3.2, NAN, -17.5, 1000}), trace(2, {10, 10}), trace(2, {NAN, INFINITY})})
        g(text(valueAxis({&t}, 10, 100, 6)));

    // Gaps break the line; many points become an envelope a column.
    const PlotRect area{0, 0, 100, 100};
    const PlotAxis time = timeAxis(0, 4, "s", {}, 0, 100, 4);
    DisplayTrace t = trace(5, {0, 1, NAN, 1, 0}, 4);
    const PlotAxis value = valueAxis({&t}, 0, 100, 4);
    g(text(tracePath(t, time, value, area)));
    t.values = {0, NAN, 1, NAN, 0, 7, 8};  // two past the points: not drawn
    g(text(tracePath(t, time, value, area)));

    const PlotRect columns{10, 0, 10, 100};
    const PlotAxis time10 = timeAxis(0, 1, "s", {}, 10, 10, 4);
    std::vector<double> v(16000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 2 ? 1.0 : -1.0;
    v[0] = 3.0;  // the first point alone reaches the top
    DisplayTrace many = trace(16000, v);
    const PlotAxis value10 = valueAxis({&many}, 0, 100, 4);
    g(text(tracePath(many, time10, value10, columns)));
    // Columns 3 to 5 hold only gaps; column 7 one lone value.
    for (std::size_t i = 4800; i < 9600; ++i) many.values[i] = NAN;
    for (std::size_t i = 11200; i < 12800; ++i) many.values[i] = i == 12000 ? 0.5 : NAN;
    g(text(tracePath(many, time10, value10, columns)));

    // The marker's readout gives time and value.
    TraceDisplay d;
    const int id = d.addTrace(0, 3e-6, 4);
    d.setTraceValues({-1, -6.0206, -2, -3}, id);
    d.declareUnit("s");
    for (const UnitPrefix& p : kTime) d.declareUnitPrefix(p.prefix, p.multiplier);
    d.setMarkerLabel("point-in-pulse marker", d.addMarker(false, 1e-6, id), id);
    for (const int format : {0, 2, 1}) {
        if (format != 0) d.setValueFormat(format);  // Log Mag first, as the display starts
        if (format == 1) d.setTraceValues({1, NAN, 1, 1}, id);
        const PlotLayout l = layOutPlot(d, {0, 0, 300, 100});
        g(l.valueTitle, l.markers.size(), l.markers[0].label, l.markers[0].readout,
          l.markers[0].pixelX, l.markers[0].pixelY);
    }
}

}  // namespace
}  // namespace zp
