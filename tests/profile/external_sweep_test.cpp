// The external sweep on the simulated bench: command order, generators, passes, errors and Stop.

#include <gtest/gtest.h>

#include "forms/golden.h"
#include "profile/sweep_support.h"
#include "sim/analyzer/sim_analyzer_state.h"

using namespace zp;
using namespace zp::testing_support;

// Two points coupled, from the connection to the restore in order. Then in Fast Mode (no "*OPC?")
// only the generators the parameter needs: S12 has a disabled reference, not opened, coupled or
// restored; S22 has one address, one descriptor; uncoupled the reference keeps its delay.
TEST(ExternalSweep, CommandOrderAndOnlyTheGeneratorsTheParameterNeeds) {
    ProbeBench bench("kt611");
    SweepSettings s = settingsFor("kt611", "S21", 1);  // test gate B (12:1), reference R1 (12:2)
    changeRow(s, 3, [](PGRow& r) { r.gpibAddress = 13; });
    ScriptedHost host(
        {.offset = 2.5e-7, .coupled = true, .gates = {{2, {2e-7, 4e-7}}, {3, {3e-7, 6e-7}}}});
    const SweepOutcome out = runExternalSweep(bench, s, host);
    EXPECT_EQ(bench.timeline(),
              expectedLines("../../profile/expected/external_two_points_coupled.txt"));
    test::Golden g(__FILE__);
    g(out.failure.has_value(), host.events, out.data == host.reads.at(0), out.completedSweeps);

    for (const auto& [param, refAddress, refEnabled] :
         {std::tuple{"A", 13, true}, {"S12", 13, false}, {"S22", 12, true}}) {
        ProbeBench fast("kt611");
        SweepSettings one = settingsFor("kt611", param, 1);
        one.modeChecked = true;
        changeRow(one, 4, [&](PGRow& r) {  // R2, the reference of S12 and S22
            r.gpibAddress = static_cast<std::int16_t>(refAddress);
            r.enabled = refEnabled ? kChecked : kUnchecked;
        });
        ScriptedHost uncoupled({.coupled = std::string(param) != "S22"});
        g(param, runExternalSweep(fast, one, uncoupled).failure.has_value());
        g(busWrites(fast.timeline()));
    }
}

TEST(ExternalSweep, CorrectionTypesFiveAndSixTakeEveryPointTwice) {
    test::Golden g(__FILE__);
    for (const auto& [on, type] : {std::pair{true, 5}, {true, 6}, {true, 4}, {false, 5}}) {
        ProbeBench bench("kt611");
        sim::SimChannel& ch = bench.sim().analyzer().channel(1);
        ch.correction = on;
        ch.measurements.front().correctionType = type;
        ScriptedHost host;
        const bool failed =
            runExternalSweep(bench, settingsFor("kt611", "A", 2), host).failure.has_value();
        g(on, type, failed, countOf(bench.timeline(), "acquirePoint"),
          linesWith(bench.timeline(), {"SENS32:CORR"}), host.events);
    }
}

// A generator error ends the sweep after all points, before the data read; Stop ends it with
// "Measurement Aborted" and puts the generator back.
TEST(ExternalSweep, AGeneratorErrorOrStopEndTheSweepWithoutData) {
    test::Golden g(__FILE__);
    for (const bool stop : {false, true}) {
        ProbeBench bench("kt611");
        if (!stop) bench.sim().faults().generatorErrors[11] = "-222,\"Data out of range\"";
        ScriptedHost host({.gates = {{1, {3e-7, 4e-7}}}, .stopAtYield = stop ? 2 : 0});
        const SweepOutcome out =
            runExternalSweep(bench, settingsFor("kt611", "A", stop ? 5 : 2), host);
        const Lines trace = bench.timeline();
        g(out.failure->description, out.aborted, out.data.has_value(), host.reads.size(),
          countOf(trace, "acquirePoint"),
          countOf(trace, "CALC32:DATA?") + countOf(trace, "PAR:DEL"));
        for (auto line = trace.end() - 8; line != trace.end(); ++line) g(*line);
    }
}
