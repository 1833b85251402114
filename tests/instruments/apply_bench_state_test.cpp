// What the simulated bench holds after the procedures ran: the device's pulse through the gate.

#include <gtest/gtest.h>

#include <complex>

#include "instruments/apply_support.h"
#include "sim/analyzer/sim_analyzer_state.h"

namespace zp {
namespace {

using namespace testing_support;

TEST(ApplyOnTheBench, GeneratorsHoldWhatWasProgrammedUntilSwitchedOff) {
    for (const bool internal : {false, true}) {
        SCOPED_TRACE(internal ? "internal" : "external");
        ApplySnapshot s = snapshotFor("kt622");
        // Rows 1 to 4 share internal generator 2; 1.234 us is not on its 10 ns grid.
        s.entries.widths = {5e-6, 1.234e-6, 1.234e-6, 1.234e-6, 1.234e-6};
        s.entries.delays = {0, 1e-6, 1e-6, 1e-6, 1e-6};
        sim::SimBench bench;
        sim::SimAnalyzerState& analyzer = bench.analyzer();
        const auto gatedA = [&] { return analyzer.measure(analyzer.channel(1), "A", 0); };
        const std::complex<double> unpulsed = gatedA();
        ASSERT_FALSE((internal ? SPulsedModeOn2 : SPulsedModeOn)(bench, s).failure);
        const sim::SimChannel& ch = analyzer.channel(1);
        if (internal) {
            EXPECT_EQ(ch.pulse.period, 1e-4);
            EXPECT_TRUE(ch.pulse.generators[2].on);
            EXPECT_EQ(ch.pulse.generators[2].width, 1.23e-6);
            EXPECT_EQ(ch.pulse.generators[2].delay, 1e-6);
        } else {
            const sim::SimGeneratorState& g = bench.generator(12)->state();
            EXPECT_TRUE(g.outputs[1].on && g.outputs[1].inverted);
            EXPECT_EQ(g.outputs[1].width, 1.234e-6);
            EXPECT_EQ(g.outputs[1].delay, 1e-6);
            EXPECT_EQ(g.frequency, 10000);
            EXPECT_EQ(g.armSource, "EXT");
        }
        EXPECT_GT(std::abs(gatedA() - unpulsed), 1e-2);

        ASSERT_FALSE((internal ? SPulsedModeOff2 : SPulsedModeOff)(bench, s).failure);
        EXPECT_FALSE(ch.pulse.generators[2].on || bench.generator(12)->state().outputs[1].on);
        // Open again; only the noise floor moves with the external generators' new period.
        EXPECT_LT(std::abs(gatedA() - unpulsed), 1e-3);
    }
}

}  // namespace
}  // namespace zp
