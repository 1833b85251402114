#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "core/numeric.h"
#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/generators/wiring.h"
#include "sim/golden.h"
#include "sim/sim_bench.h"

namespace zp::sim {
namespace {

using Data = std::vector<std::complex<double>>;

bool flat(const Data& d) {
    return std::all_of(d.begin(), d.end(), [&](auto v) { return v == d[0]; });
}

// The profile's magnitude point by point: '_' at most 1e-3, '.' at most 0.05, 'o' 0.01 to 0.2,
// '+' 1 to 10, '#' 2 to 10, '?' anything.
void expectShape(const Data& d, const std::string& shape) {
    ASSERT_EQ(d.size(), shape.size());
    const std::map<char, std::pair<double, double>> bands{{'_', {0, 1e-3}},   {'.', {0, 0.05}},
                                                          {'o', {0.01, 0.2}}, {'+', {1, 10}},
                                                          {'#', {2, 10}},     {'?', {0, 1e300}}};
    for (std::size_t i = 0; i < d.size(); ++i) {
        const auto [low, high] = bands.at(shape[i]);
        EXPECT_TRUE(std::abs(d[i]) >= low && std::abs(d[i]) <= high)
            << "point " << i << ": " << std::abs(d[i]) << " is no '" << shape[i] << "'";
    }
}

// Internal hardware: source pulse from 1 us to 3 us, a 100 ns gate for B stepping from 0, the R1
// gate fixed inside the pulse.
TEST(InternalProfileTest, ProfileFollowsTheSourcePulseAndSParametersDivideByTheReference) {
    SimBench bench{"kt622"};
    auto app = bench.connectAnalyzer();
    auto ch = app->currentChannel();
    ch->pulseGenerator()->setPeriod(1e-4);
    for (const auto& [n, width, delay] :
         {std::tuple{1, 2e-6, 1e-6}, {2, 1e-7, 0.0}, {3, 1e-7, 2e-6}}) {
        ch->pulseGenerator()->setWidth(n, width);
        ch->pulseGenerator()->setDelay(n, delay);
        ch->pulseGenerator()->setState(n, true);
    }
    auto path = ch->pathConfiguration();
    path->element("PulseModDrive")->setValue("Pulse1");
    path->element("IFGateB")->setValue("Pulse2");
    path->element("IFGateR1")->setValue("Pulse3");
    ch->copyToChannel(32);
    app->currentChannel()->setNumberOfPoints(50);
    app->commandParser()->parse("CALC32:PAR:DEF 'PIP_MEAS',B");
    const auto sweep = [&](double step, const std::string& parameter) -> Data {
        app->commandParser()->parse("CALC32:PAR:SEL 'PIP_MEAS'");
        app->commandParser()->parse("CALC32:PAR:MOD " + parameter);
        app->channels()->item(2)->pulseGenerator()->setDelayStep(2, step);
        app->channels()->item(2)->singleSweep(true);
        return bench.analyzer().channel(32).findMeasurement("PIP_MEAS")->data;
    };
    const Data b = sweep(1e-7, "B");
    // Point i gates 100 ns from i x 100 ns: before 1 us, during 1.3..2.9 us, after 3.3 us.
    expectShape(b, "__________????###############?????................");
    // Rising edge, an overshoot above the settled level, droop and a phase drift across the pulse.
    EXPECT_LT(std::abs(b[10]), std::abs(b[12]));
    EXPECT_GT(std::abs(*std::max_element(b.begin() + 10, b.begin() + 30,
                                         [](auto x, auto y) { return std::abs(x) < std::abs(y); })),
              3.16 * 1.05);
    EXPECT_LT(std::abs(b[28]), std::abs(b[16]));
    EXPECT_GT(std::abs(std::arg(b[28] / b[16])), 0.05);
    const Data s21 = sweep(1e-7, "S21");
    const Data r1 = sweep(1e-7, "R1");
    for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_NEAR(std::abs(s21[i] - b[i] / r1[i]), 0.0, 1e-9 * std::abs(s21[i]) + 1e-12);
    }
    EXPECT_GT(std::abs(r1[0]), 0.9) << "the fixed reference gate sits inside the pulse";
    EXPECT_TRUE(flat(sweep(0.0, "B"))) << "a fixed gate measures a flat profile";
}

// External generators on a zx20: the source on generator 11 output 1 (row 0), the 100 ns gate
// for B on generator 12 output 1 (row 2); each point reads the gate as set at that moment.
struct ExternalBench {
    ExternalBench(double frequency, double sourceDelay, const char* sourcePolarity,
                  const char* gatePolarity) {
        for (int address : {11, 12}) gen(address, ":SOUR:FREQ " + generalText(frequency));
        gen(11, ":SOUR:PULS:WIDT1 2e-6;:SOUR:PULS:DEL1 " + generalText(sourceDelay) +
                    ";:OUTP1:POL " + sourcePolarity + ";:OUTP1:STAT ON");
        gen(12, ":SOUR:PULS:WIDT1 1e-7");
        if (std::string(gatePolarity) != "OFF") {  // "OFF": the gate output left off
            gen(12, std::string(":OUTP1:POL ") + gatePolarity + ";:OUTP1:STAT ON");
        }
        app->currentChannel()->copyToChannel(32);
        app->currentChannel()->setNumberOfPoints(40);
        app->commandParser()->parse("CALC32:PAR:DEF 'PIP_MEAS',B");
    }
    void gen(int address, const std::string& line) { bench.generator(address)->handle(line); }
    Data profile(double step, double first = 0.0) {
        for (int i = 0; i < 40; ++i) {
            gen(12, ":SOUR:PULS:DEL1 " + generalText(first + i * step));
            app->acquirePoint(true, true);
        }
        return bench.analyzer().channel(32).findMeasurement("PIP_MEAS")->data;
    }
    SimBench bench{"zx20"};
    std::unique_ptr<AnalyzerApplication> app = bench.connectAnalyzer();
};

TEST(ExternalProfileTest, PolarityAndWrapDecideWhereTheProfileRises) {
    // Period 100 us, source 1..3 us, unless the period is 10 us: then a source at 9..11 us, or at
    // 29 us (beyond the period), wraps to 0..1 us. Point i gates i x step.
    for (const auto& [frequency, delay, source, gate, step, shape] : {
             // Both inverted, as the program sets them: on during the pulse.
             std::tuple{1e4, 1e-6, "INV", "INV", 1e-7, "__________????###############?????......"},
             // A normal source is modulated off during the pulse.
             {1e4, 1e-6, "NORM", "INV", 1e-7, "++++++++++????...............?????######"},
             // A gate output left off holds the gate open: not pulsed.
             {1e4, 1e-6, "INV", "OFF", 1e-7, "oooooooooooooooooooooooooooooooooooooooo"},
             {1e5, 9e-6, "INV", "INV", 2.5e-7, "####??_____________________________??###"},
             {1e5, 29e-6, "INV", "INV", 2.5e-7, "####??_____________________________??###"},
         }) {
        SCOPED_TRACE(std::to_string(frequency) + " " + std::to_string(delay) + " " + gate);
        ExternalBench b(frequency, delay, source, gate);
        const Data d = b.profile(step);
        expectShape(d, shape);
        EXPECT_EQ(flat(d), std::string(gate) == "OFF");
    }
    // A second pass with a fixed gate wraps round and overwrites the same points.
    ExternalBench b(1e4, 1e-6, "INV", "INV");
    const Data first = b.profile(1e-7);
    const Data fixed = b.profile(0.0, 1.5e-6);
    EXPECT_TRUE(flat(fixed));
    EXPECT_NE(fixed[0], first[0]);
}

// expected/pulse_windows.txt: on spans, and wrapped windows that read as the same windows shifted
// into the period.
TEST(PulseWindowTest, OnSpansAndWrappedWindows) {
    constexpr double P = 1e-5;
    const DeviceModel device;
    const auto clean = [&](double gateDelay, double gateWidth, bool complement, double source) {
        const PulseWindow gate{true, std::fmod(gateDelay, P), gateWidth, complement, P};
        return device.gatedResponse(2, 1, gate, {true, std::fmod(source, P), 2e-6, false, P}) -
               DeviceModel::noise(gate, 2);
    };
    for (const std::string& line : testing::goldenLines("sim/expected/pulse_windows.txt")) {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        std::string kind, arrow;
        double a = 0, b = 0, c = 0, start = 0, length = 0;
        bool complement = false;
        in >> kind >> a >> b;
        if (kind == "shift") {
            in >> c >> complement;
            EXPECT_NEAR(
                std::abs(clean(b, c, complement, a) - clean(b + 2e-6, c, complement, a + 2e-6)),
                0.0, 1e-9);
            continue;
        }
        in >> complement >> arrow >> start >> length;
        const OnSpan on = onSpan({true, a, b, complement, P});
        const double apart = std::abs(on.start - start);  // on the circle: P - 1e-21 is 0
        EXPECT_LT(std::min(apart, P - apart), 1e-15);
        EXPECT_NEAR(on.length, length, 1e-15);
    }
    const OnSpan open = onSpan({false, 1e-6, 2e-6, false, P});
    EXPECT_EQ(std::pair(open.start, open.length), std::pair(0.0, P));
    // A gate on the pulse reads it; the complementary gate mostly misses it.
    EXPECT_GT(std::abs(clean(9.5e-6, 1e-6, false, 9e-6)), 2.0);
    EXPECT_LT(std::abs(clean(9e-6, 2e-6, true, 9e-6)), 0.1);
    // A source on throughout is the steady state.
    EXPECT_EQ(device.response(3e-6, {true, 1e-6, 0.0, true, P}), std::complex<double>(1.0));
    EXPECT_EQ(device.incident(3e-6, {true, 1e-6, 0.0, true, P}), 1.0);
}

TEST(WiringTest, DefaultTableGateRowsAndActiveLowInputs) {
    const Wiring two = Wiring::defaultTable(2);
    ASSERT_EQ(two.rowCount(), 5);
    for (const auto& [row, address, output] : {std::tuple{0, 11, 1}, {3, 12, 2}, {4, 13, 1}}) {
        EXPECT_EQ(std::pair(two.row(row).address, two.row(row).output), std::pair(address, output));
    }
    EXPECT_THROW(two.row(5), std::out_of_range);
    EXPECT_EQ(Wiring::defaultTable(4).rowCount(), 6);
    EXPECT_EQ(Wiring::gateRow("R2", 2), 4);
    EXPECT_EQ(Wiring::gateRow("C", 2), -1);
    EXPECT_EQ(Wiring::gateRow("R3", 4), 5);
    Wiring w = two;
    EXPECT_THROW(w.setRow(1, {12, 3}), std::invalid_argument);

    SimGeneratorState g;
    g.frequency = 2e5;
    g.outputs[1] = {.on = true, .inverted = true, .width = 1e-6, .delay = 2e-6};
    // Output 2 on, inverted -> pulsed, complement: active-low inputs see inverted outputs as
    // pulses.
    for (const auto& [on, inverted, pulsed, complement] : {std::tuple{true, true, true, false},
                                                           {true, false, true, true},
                                                           {false, true, false, false}}) {
        g.outputs[1].on = on;
        g.outputs[1].inverted = inverted;
        const PulseWindow w = Wiring::inputWindow(g, 2);
        EXPECT_EQ(std::tuple(w.pulsed, w.complement, w.period),
                  std::tuple(pulsed, complement, 5e-6));
        if (pulsed) {
            EXPECT_EQ(std::pair(w.delay, w.width), std::pair(2e-6, 1e-6));
        }
    }
    EXPECT_FALSE(Wiring::inputWindow(g, 1).pulsed) << "output 1 is still off";
}

}  // namespace
}  // namespace zp::sim
