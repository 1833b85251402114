#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "profile/trace_display.h"

namespace zp {
namespace {

TEST(TraceDisplay, IdentifiersStartAtZeroAfresh) {
    TraceDisplay d;
    EXPECT_EQ(d.addTrace(0, 1, 3), 0);
    EXPECT_EQ(d.addTrace(0, 1, 3), 1);
    EXPECT_EQ(d.addMarker(false, 0.5, 1), 0);
    EXPECT_EQ(d.addMarker(false, 0.5, 0), 1);
    d.clear();
    EXPECT_TRUE(d.traces().empty());
    EXPECT_TRUE(d.markers().empty());
    EXPECT_EQ(d.addTrace(0, 1, 3), 0);
    EXPECT_EQ(d.addMarker(false, 0.5, 0), 0);
}

TEST(TraceDisplay, TheMarkerStaysInItsTracesSpan) {
    TraceDisplay d;
    const int t = d.addTrace(2e-6, 4e-6, 11);
    const int m = d.addMarker(false, 9e-6, t);
    EXPECT_EQ(d.markerPosition(m, t), 4e-6);
    const struct {
        double to, kept;
    } moves[] = {{1e-6, 2e-6}, {3e-6, 3e-6}, {4e-6, 4e-6}, {5e-6, 4e-6}, {NAN, 2e-6}};
    for (const auto& mv : moves) {
        d.moveMarker(m, mv.to);
        EXPECT_EQ(d.markerPosition(m, t), mv.kept) << mv.to;
    }
    const int reversed = d.addTrace(5.0, 1.0, 3);
    const int r = d.addMarker(false, 0.0, reversed);
    EXPECT_EQ(d.markerPosition(r, reversed), 1.0);
}

TEST(TraceDisplay, ShownPointsNeverPassTheValues) {
    TraceDisplay d;
    const int t = d.addTrace(0, 10, 11);
    EXPECT_EQ(d.traces()[0].shownPoints(), 0);
    d.setTraceValues({1, 2, 3}, t);
    EXPECT_EQ(d.traces()[0].shownPoints(), 3);
    EXPECT_EQ(d.traces()[0].x(10), 10.0) << "the last point sits at stop";
    EXPECT_EQ(d.traces()[0].x(1), 1.0);
    const int few = d.addTrace(0, 1, 2);
    d.setTraceValues({1, 2, 3}, few);
    EXPECT_EQ(d.traces()[1].shownPoints(), 2);
    const int none = d.addTrace(0, 1, -5);
    d.setTraceValues({1}, none);
    EXPECT_EQ(d.traces()[2].shownPoints(), 0);
}

TEST(TraceDisplay, MarkerValueIsTheNearestPointOrNone) {
    TraceDisplay d;
    const int t = d.addTrace(0, 10, 11);
    d.setTraceValues({0, 10, 20, NAN}, t);
    const int m = d.addMarker(false, 1.6, t);
    EXPECT_EQ(d.markerValue(m), 20.0);
    d.moveMarker(m, 1.4);
    EXPECT_EQ(d.markerValue(m), 10.0);
    d.moveMarker(m, 3.0);
    EXPECT_TRUE(std::isnan(d.markerValue(m))) << "a gap";
    d.moveMarker(m, 8.0);
    EXPECT_TRUE(std::isnan(d.markerValue(m))) << "past the values";
}

TEST(TraceDisplay, UnknownIdentifiersAreRefused) {
    TraceDisplay d;
    const int t = d.addTrace(0, 1, 2);
    const int m = d.addMarker(false, 0, t);
    const int other = d.addTrace(0, 1, 2);
    EXPECT_THROW(d.markerPosition(m + 1, t), std::out_of_range);
    EXPECT_THROW(d.markerPosition(m, other), std::out_of_range);
    EXPECT_THROW(d.markerPosition(m, 7), std::out_of_range);
    EXPECT_THROW(d.setTraceValues({}, 7), std::out_of_range);
    EXPECT_THROW(d.addMarker(false, 0, 7), std::out_of_range);
    EXPECT_THROW(d.setMarkerLabel("x", m, other), std::out_of_range);
    EXPECT_THROW(d.moveMarker(9, 0), std::out_of_range);
}

TEST(TraceDisplay, RedrawTellsEveryListenerAndUnitsDoNotPileUp) {
    TraceDisplay d;
    int a = 0, b = 0;
    d.onRedraw([&] { ++a; });
    d.onRedraw([&] { ++b; });
    d.redraw();
    d.redraw();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(d.redrawCount(), 2);
    for (int i = 0; i < 2; ++i) {
        d.declareUnit("s");
        d.declareUnitPrefix("p", 1e-12);
        d.declareUnitPrefix("n", 1e-9);
    }
    d.declareUnitPrefix("n", 2e-9);
    EXPECT_EQ(d.prefixes(), (std::vector<UnitPrefix>{{"p", 1e-12}, {"n", 2e-9}}));
    EXPECT_EQ(d.baseUnit(), "s");
}

}  // namespace
}  // namespace zp
