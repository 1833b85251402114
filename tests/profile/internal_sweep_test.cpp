// The internal sweep, the measurement set-up both sweeps share, the data read and the error rule.

#include <gtest/gtest.h>

#include "forms/golden.h"
#include "profile/sweep_support.h"
#include "sim/analyzer/sim_analyzer_state.h"

using namespace zp;
using namespace zp::testing_support;

// One sweep without Continuous Sweep, from the connection to the reset in order, and without
// software gating; Stop during a continuous sweep keeps the last complete sweep.
TEST(InternalSweep, OneSweepInOrderAndStopDuringAContinuousSweep) {
    ProbeBench bench("kt622");
    SweepSettings s = settingsFor("kt622", "S21", 1);  // B and R1 on internal generators 2 and 3
    changeRow(s, 3, [](PGRow& r) { r.intPGOutput = 3; });
    ScriptedHost host;
    test::Golden g(__FILE__);
    EXPECT_FALSE(runInternalSweep(bench, s, host).failure);
    EXPECT_EQ(bench.timeline(), expectedLines("../../profile/expected/internal_one_sweep.txt"));
    g(host.events, host.stopChecks);
    for (const bool noGatingMark : {true, false}) {
        ProbeBench again("kt622");
        s.noSWGating = noGatingMark;
        s.state.GatedSolveTime2 = noGatingMark ? 2e-6 : 0.0;
        EXPECT_FALSE(runInternalSweep(again, s, host).failure);
        EXPECT_EQ(linesWith(again.timeline(), {"setDelayStep(0,", "setFilterParameter"}), Lines{});
    }

    ProbeBench continuous("kt622");
    s = settingsFor("kt622", "A", 3);
    s.modeChecked = true;
    s.state.UseInternalPG = kTrue;  // any value but 0 chooses the internal sweep
    ScriptedHost stopping({.stopAtYield = 3});
    const SweepOutcome out = runProfileSweep(continuous, s, stopping);
    g(out.failure.has_value(), out.aborted, out.completedSweeps, stopping.events,
      out.data == stopping.reads.back());
    g(countOf(continuous.timeline(), "singleSweep"), countOf(continuous.timeline(), "PAR:DEL"));
}

// Both paths: steps outside 1 to 15999 are refused before any instrument; an existing measurement
// is retargeted without the source port (a failed sweep leaves PIP_MEAS behind); a bad data reply
// keeps no data; skipped errors go on and others end through the clean-up.
TEST(SweepErrors, PointsRuleRetargetBadDataAndTheErrorRuleOnBothPaths) {
    test::Golden g(__FILE__);
    for (const char* model : {"kt611", "kt622"}) {
        const bool internal = model == std::string("kt622");
        for (const std::int64_t steps : {0, 16000}) {
            ProbeBench b(model);
            ScriptedHost h;
            const SweepOutcome out = runProfileSweep(b, settingsFor(model, "A", steps), h);
            g(out.failure->description, b.timeline().size(), h.events);
        }
        ProbeBench bench(model);
        SweepSettings s = settingsFor(model, "B", 1);
        s.srcPortIndex = 1;
        ScriptedHost host;
        bench.sim().faults().analyzer = {{"Application.acquirePoint", "-200 Execution error", 1},
                                         {"Channel.singleSweep", "-200 Execution error", 1}};
        g(model, runProfileSweep(bench, s, host).failure->description);
        g(linesWith(bench.timeline(), {"SRCP", "PAR:DEF"}));
        bench.sim().trace()->clear();
        s.param = "R2";
        g(runProfileSweep(bench, s, host).failure.has_value());
        g(linesWith(bench.timeline(), {"CALC32:PAR", "SENS32"}));

        ProbeBench bad(model);
        bad.sim().faults().malformedData = true;
        ScriptedHost badHost;
        const SweepOutcome out = runProfileSweep(bad, settingsFor(model, "A", 9), badHost);
        g(out.failure->description, out.data.has_value(), badHost.reads.size(),
          countOf(bad.timeline(), "PAR:DEL"));

        ProbeBench skipping(model);
        skipping.sim().faults().analyzer = {
            {internal ? "Channel.singleSweep" : "Application.acquirePoint", "+106 Ignored", 1},
            {"Channel.setSweepType", "+143 Conflict", 1}};
        ScriptedHost skipHost;
        g(runProfileSweep(skipping, settingsFor(model, "A", 1), skipHost).failure.has_value());
        g(skipHost.reads.size());

        ProbeBench ending(model);
        ending.sim().faults().analyzer = {{"Channel.setNumberOfPoints", "-222 Out of range", 1}};
        g(runProfileSweep(ending, settingsFor(model, "A", 1), skipHost).failure->description);
        const Lines trace = ending.timeline();
        for (auto line = trace.end() - 6; line != trace.end(); ++line) g(*line);
    }
}
