#include <gtest/gtest.h>

#include <cmath>

#include "profile/plot_layout.h"

namespace zp {
namespace {

const std::vector<UnitPrefix> kTime{{"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 0.001}};

std::vector<std::string> labels(const PlotAxis& axis) {
    std::vector<std::string> out;
    for (const AxisTick& t : axis.ticks) out.push_back(t.label);
    return out;
}

TEST(PlotLayout, RoundSteps) {
    const struct {
        double span;
        int ticks;
        double step;
    } cases[] = {{10, 5, 2}, {1e-6, 8, 2e-7}, {7, 7, 1},  {3, 8, 0.5},
                 {9, 1, 10}, {0, 5, 1},       {-4, 5, 1}, {100, 0, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundStep(c.span, c.ticks), c.step) << c.span << " / " << c.ticks;
}

TEST(PlotLayout, TimeTextTakesTheLargestPrefixThatFits) {
    const struct {
        double s;
        const char* text;
    } cases[] = {{0, "0 s"},
                 {2e-6, "2 us"},
                 {5e-7, "500 ns"},
                 {1.5, "1.5 s"},
                 {2e-3, "2 ms"},
                 {1e-13, "0.1 ps"},
                 {-3e-9, "-3 ns"},
                 {1e-6, "1 us"},
                 {0.9999999999e-6, "1 us"},
                 {999e-9, "999 ns"},
                 {1.234567e-6, "1.23457 us"}};
    for (const auto& c : cases) EXPECT_EQ(timeText(c.s, "s", kTime), c.text) << c.s;
    EXPECT_EQ(timeText(2e-6, "s", {}), "2e-06 s");
}

TEST(PlotLayout, TimeAxisRunsFromStartToStopWithRoundTicks) {
    const PlotAxis a = timeAxis(0, 8e-6, "s", kTime, 50, 400, 8);
    EXPECT_EQ(a.low, 0);
    EXPECT_EQ(a.high, 8e-6);
    ASSERT_EQ(a.ticks.size(), 9u);
    EXPECT_EQ(a.ticks[0].label, "0 s");
    EXPECT_EQ(a.ticks[2].label, "2 us");
    EXPECT_DOUBLE_EQ(a.ticks[0].pixel, 50);
    EXPECT_DOUBLE_EQ(a.ticks[8].pixel, 450);

    EXPECT_EQ(labels(timeAxis(1e-6, 0, "s", kTime, 0, 100, 4)),
              (std::vector<std::string>{"0 s", "500 ns", "1 us"}));
    EXPECT_EQ(labels(timeAxis(1.3e-6, 2.1e-6, "s", kTime, 0, 100, 4)),
              (std::vector<std::string>{"1.4 us", "1.6 us", "1.8 us", "2 us"}));
    const PlotAxis empty = timeAxis(0, 0, "s", kTime, 0, 100, 4);
    EXPECT_EQ(empty.high, 1e-6) << "an empty span still draws";
}

DisplayTrace trace(std::int32_t points, std::vector<double> values, double stop = 1.0) {
    DisplayTrace t;
    t.id = 0;
    t.xStop = stop;
    t.points = points;
    t.values = std::move(values);
    return t;
}

TEST(PlotLayout, ValueAxisScalesToTheShownFiniteValues) {
    const DisplayTrace t = trace(3, {-3.2, NAN, -17.5, 1000});
    const PlotAxis a = valueAxis({&t}, 10, 100, 6);
    EXPECT_EQ(labels(a), (std::vector<std::string>{"-20", "-15", "-10", "-5", "0"}));
    EXPECT_DOUBLE_EQ(a.ticks.front().pixel, 110) << "the lowest value at the bottom";
    EXPECT_DOUBLE_EQ(a.ticks.back().pixel, 10);

    const DisplayTrace flat = trace(2, {10, 10});
    const PlotAxis f = valueAxis({&flat}, 0, 100, 4);
    EXPECT_EQ(f.low, 9);
    EXPECT_EQ(f.high, 11);
    const DisplayTrace none = trace(2, {NAN, INFINITY});
    const PlotAxis n = valueAxis({&none}, 0, 100, 4);
    EXPECT_EQ(labels(n).front(), "-1");
    EXPECT_EQ(labels(n).back(), "1");
}

TEST(PlotLayout, GapsBreakTheLine) {
    const PlotRect area{0, 0, 100, 100};
    const PlotAxis time = timeAxis(0, 4, "s", {}, 0, 100, 4);
    DisplayTrace t = trace(5, {0, 1, NAN, 1, 0}, 4);
    const PlotAxis value = valueAxis({&t}, 0, 100, 4);
    TracePath p = tracePath(t, time, value, area);
    EXPECT_FALSE(p.envelope);
    ASSERT_EQ(p.segments.size(), 2u);
    EXPECT_DOUBLE_EQ(p.segments[0].from.x, 0);
    EXPECT_DOUBLE_EQ(p.segments[0].from.y, 100);
    EXPECT_DOUBLE_EQ(p.segments[0].to.x, 25);
    EXPECT_DOUBLE_EQ(p.segments[0].to.y, 0);
    EXPECT_DOUBLE_EQ(p.segments[1].from.x, 75);
    EXPECT_TRUE(p.dots.empty());

    t.values = {0, NAN, 1, NAN, 0, 7, 8};  // two past the points: not drawn
    p = tracePath(t, time, value, area);
    EXPECT_TRUE(p.segments.empty());
    EXPECT_EQ(p.dots.size(), 3u);
}

TEST(PlotLayout, ManyPointsBecomeAnEnvelopePerColumn) {
    const PlotRect area{10, 0, 10, 100};
    const PlotAxis time = timeAxis(0, 1, "s", {}, 10, 10, 4);
    std::vector<double> v(16000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 2 ? 1.0 : -1.0;
    DisplayTrace t = trace(16000, v);
    const PlotAxis value = valueAxis({&t}, 0, 100, 4);
    TracePath p = tracePath(t, time, value, area);
    EXPECT_TRUE(p.envelope);
    EXPECT_EQ(p.segments.size(), 19u) << "10 columns, 9 joins";
    EXPECT_DOUBLE_EQ(p.segments[0].from.x, 10.5);
    EXPECT_DOUBLE_EQ(p.segments[0].from.y, 0);
    EXPECT_DOUBLE_EQ(p.segments[0].to.y, 100);

    // Columns 3 to 5 hold only gaps; column 7 one lone value.
    for (std::size_t i = 4800; i < 9600; ++i) v[i] = NAN;
    for (std::size_t i = 11200; i < 12800; ++i) v[i] = i == 12000 ? 0.5 : NAN;
    t.values = v;
    p = tracePath(t, time, value, area);
    EXPECT_EQ(p.segments.size(), 6u + 3u) << "columns 0-2, 6, 8, 9 and the joins 0-1, 1-2, 8-9";
    ASSERT_EQ(p.dots.size(), 1u);
    EXPECT_DOUBLE_EQ(p.dots[0].x, 17.5);
}

TEST(PlotLayout, TheMarkerReadoutGivesTimeAndValue) {
    TraceDisplay d;
    const int t = d.addTrace(0, 3e-6, 4);
    d.setTraceValues({-1, -6.0206, -2, -3}, t);
    d.declareUnit("s");
    for (const UnitPrefix& p : kTime) d.declareUnitPrefix(p.prefix, p.multiplier);
    const int m = d.addMarker(false, 1e-6, t);
    d.setMarkerLabel("point-in-pulse marker", m, t);
    PlotLayout l = layOutPlot(d, {0, 0, 300, 100});
    EXPECT_EQ(l.valueTitle, "Log Mag (dB)");
    ASSERT_EQ(l.markers.size(), 1u);
    EXPECT_EQ(l.markers[0].label, "point-in-pulse marker");
    EXPECT_EQ(l.markers[0].readout, "1 us  -6.02 dB");
    EXPECT_DOUBLE_EQ(l.markers[0].pixelX, 100);
    d.setValueFormat(2);
    EXPECT_EQ(layOutPlot(d, {0, 0, 300, 100}).markers[0].readout, "1 us  -6.02 deg");
    d.setValueFormat(1);
    d.setTraceValues({1, NAN, 1, 1}, t);
    l = layOutPlot(d, {0, 0, 300, 100});
    EXPECT_EQ(l.markers[0].readout, "1 us  no value");
    EXPECT_TRUE(std::isnan(l.markers[0].pixelY));
    EXPECT_EQ(l.valueTitle, "Lin Mag");
}

}  // namespace
}  // namespace zp
