#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <tuple>
#include <vector>

#include "core/numeric.h"
#include "forms/golden.h"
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
    for (const auto& [n, width, delay, element] : {std::tuple{1, 2e-6, 1e-6, "PulseModDrive"},
                                                   {2, 1e-7, 0.0, "IFGateB"},
                                                   {3, 1e-7, 2e-6, "IFGateR1"}}) {
        ch->pulseGenerator()->setWidth(n, width);
        ch->pulseGenerator()->setDelay(n, delay);
        ch->pulseGenerator()->setState(n, true);
        ch->pathConfiguration()->element(element)->setValue("Pulse" + std::to_string(n));
    }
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
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_NEAR(std::abs(s21[i] - b[i] / r1[i]), 0.0, 1e-9 * std::abs(s21[i]) + 1e-12);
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
        const std::string gate = gatePolarity;  // "OFF": the gate output left off
        gen(12, ":SOUR:PULS:WIDT1 1e-7" +
                    (gate == "OFF" ? "" : ";:OUTP1:POL " + gate + ";:OUTP1:STAT ON"));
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

// On spans in a 10 us period, and wrapped windows that read as the same windows shifted into it.
TEST(PulseWindowTest, OnSpansAndWrappedWindows) {
    constexpr double P = 1e-5;
    const DeviceModel device;
    const auto clean = [&](double gateDelay, double gateWidth, bool complement, double source) {
        const PulseWindow gate{true, std::fmod(gateDelay, P), gateWidth, complement, P};
        return device.gatedResponse(2, 1, gate, {true, std::fmod(source, P), 2e-6, false, P}) -
               DeviceModel::noise(gate, 2);
    };
    test::Golden g(__FILE__);
    // Delay, width, complement => start, length: runs on into the next period, everything but the
    // pulse (ending at the period's end), a delay past the period, wider than the period.
    for (const auto& [delay, width, complement] : {std::tuple{1e-6, 2e-6, false},
                                                   {9e-6, 2e-6, false},
                                                   {1e-6, 2e-6, true},
                                                   {9e-6, 2e-6, true},
                                                   {8e-6, 2e-6, true},
                                                   {12e-6, 1e-6, false},
                                                   {0.0, 3e-5, false},
                                                   {0.0, 3e-5, true}}) {
        const OnSpan on = onSpan({true, delay, width, complement, P});
        g(delay, width, complement, "=>", on.start, on.length);
    }
    // Shifting source and gate by the same time does not change what the gate sees: a gate
    // wrapping into the pulse's second part, inside the wrapped part, on the fall after it, a
    // complementary gate.
    for (const auto& [source, delay, width, complement] : {std::tuple{9e-6, 9.9e-6, 4e-7, false},
                                                           {9e-6, 5e-7, 1e-7, false},
                                                           {9e-6, 1.5e-6, 1e-7, false},
                                                           {9e-6, 9.5e-6, 2e-6, true},
                                                           {9.5e-6, 0.0, 1e-7, false}}) {
        EXPECT_NEAR(std::abs(clean(delay, width, complement, source) -
                             clean(delay + 2e-6, width, complement, source + 2e-6)),
                    0.0, 1e-9)
            << source << " " << delay;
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

// The default table's rows (address, output), gate rows, then the window an active-low input
// sees for an output on or off, inverted or not: pulsed, complement, period, delay, width.
TEST(WiringTest, DefaultTableGateRowsAndActiveLowInputs) {
    test::Golden g(__FILE__);
    Wiring two = Wiring::defaultTable(2);
    for (int row = 0; row < two.rowCount(); ++row) g(two.row(row).address, two.row(row).output);
    EXPECT_THROW(two.row(5), std::out_of_range);
    EXPECT_THROW(two.setRow(1, {12, 3}), std::invalid_argument);
    g(Wiring::defaultTable(4).rowCount(), Wiring::gateRow("R2", 2), Wiring::gateRow("C", 2),
      Wiring::gateRow("R3", 4));
    SimGeneratorState s;
    s.frequency = 2e5;
    s.outputs[1] = {.on = true, .inverted = true, .width = 1e-6, .delay = 2e-6};
    for (const auto& [on, inverted] : {std::pair{true, true}, {true, false}, {false, true}}) {
        s.outputs[1].on = on;
        s.outputs[1].inverted = inverted;
        const PulseWindow w = Wiring::inputWindow(s, 2);
        g(on, inverted, "->", w.pulsed, w.complement, w.period, w.delay, w.width);
    }
    g("output 1 off:", Wiring::inputWindow(s, 1).pulsed);
}

}  // namespace
}  // namespace zp::sim
