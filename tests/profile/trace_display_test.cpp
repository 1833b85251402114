// The display's traces and markers: identifiers, where a marker may sit, the points shown, the
// marker's value, refused identifiers, redraws and units.

#include <cmath>
#include <stdexcept>

#include "forms/golden.h"
#include "profile/trace_display.h"

using namespace zp;

TEST(TraceDisplay, IdentifiersMarkersShownPointsRefusalsRedrawsAndUnits) {
    test::Golden g(__FILE__);
    TraceDisplay d;
    // Braces: the calls run in order.
    g("ids", std::vector<int>{d.addTrace(0, 1, 3), d.addTrace(0, 1, 3), d.addMarker(false, 0.5, 1),
                              d.addMarker(false, 0.5, 0)});
    d.clear();
    g("cleared", d.traces().size(), d.markers().size());
    g("ids", std::vector<int>{d.addTrace(0, 1, 3), d.addMarker(false, 0.5, 0)});
    d.clear();
    const int t = d.addTrace(2e-6, 4e-6, 11);  // the marker stays in its trace's span
    const int m = d.addMarker(false, 9e-6, t);
    g("marker at", d.markerPosition(m, t));
    for (const double to : {1e-6, 3e-6, 4e-6, 5e-6, double(NAN)}) {
        d.moveMarker(m, to);
        g("moved to", to, d.markerPosition(m, t));
    }
    const int reversed = d.addTrace(5.0, 1.0, 3);
    g("reversed", d.markerPosition(d.addMarker(false, 0.0, reversed), reversed));

    // Shown points never pass the values; the last point sits at stop.
    const int shown = d.addTrace(0, 10, 11), few = d.addTrace(0, 1, 2), none = d.addTrace(0, 1, -5);
    g("shown", d.traces()[2].shownPoints());
    for (const int id : {shown, few}) d.setTraceValues({1, 2, 3}, id);
    d.setTraceValues({1}, none);
    for (int i : {2, 3, 4})
        g("shown", d.traces()[i].shownPoints(), d.traces()[i].x(1), d.traces()[i].x(10));

    // The marker's value is the nearest point's, none in a gap, past the values or for no trace.
    const int v = d.addTrace(10, 20, 11);
    d.setTraceValues({0, 10, 20, NAN}, v);
    const int vm = d.addMarker(false, 11.6, v);
    for (const double at : {11.6, 11.4, 13.0, 18.0}) {
        d.moveMarker(vm, at);
        g("value at", at, d.markerValue(vm));
    }
    const int single = d.addTrace(2, 2, 1);
    d.setTraceValues({7}, single);
    g("one point", d.markerValue(d.addMarker(false, 2, single)));

    // Unknown identifiers are refused; a redraw tells every listener; units do not pile up.
    d.clear();
    const int r = d.addTrace(0, 1, 2), rm = d.addMarker(false, 0, r), other = d.addTrace(0, 1, 2);
    EXPECT_THROW(d.markerPosition(rm + 1, r), std::out_of_range);
    EXPECT_THROW(d.markerPosition(rm, other), std::out_of_range);
    EXPECT_THROW(d.markerPosition(rm, 7), std::out_of_range);
    EXPECT_THROW(d.setTraceValues({}, 7), std::out_of_range);
    EXPECT_THROW(d.addMarker(false, 0, 7), std::out_of_range);
    EXPECT_THROW(d.setMarkerLabel("x", rm, other), std::out_of_range);
    EXPECT_THROW(d.moveMarker(9, 0), std::out_of_range);
    int a = 0, b = 0;
    for (int* n : {&a, &b}) d.onRedraw([n] { ++*n; });
    d.redraw();
    d.redraw();
    g("redraws", a, b, d.redrawCount());
    for (const double n : {1e-9, 1e-9, 2e-9}) {
        d.declareUnit("s");
        d.declareUnitPrefix("p", 1e-12);
        d.declareUnitPrefix("n", n);
    }
    EXPECT_EQ(d.prefixes(), (std::vector<UnitPrefix>{{"p", 1e-12}, {"n", 2e-9}}));
    EXPECT_EQ(d.baseUnit(), "s");
}
