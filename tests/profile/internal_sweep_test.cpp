// The internal sweep, the measurement set-up both sweeps share, the data read and the error rule.

#include <gtest/gtest.h>

#include "forms/golden.h"
#include "profile/sweep_support.h"
#include "sim/analyzer/sim_analyzer_state.h"

namespace zp {
namespace {

using namespace testing_support;

TEST(InternalSweep, OneSweepFromConnectionToResetInOrder) {
    ProbeBench bench("kt622");
    SweepSettings s = settingsFor("kt622", "S21", 1);  // B and R1 on internal generators 2 and 3
    changeRow(s, 3, [](PGRow& r) { r.intPGOutput = 3; });
    ScriptedHost host;
    EXPECT_FALSE(runInternalSweep(bench, s, host).failure);
    EXPECT_EQ(bench.timeline(), expectedLines("../../profile/expected/internal_one_sweep.txt"));
    EXPECT_EQ(host.events, (Lines{"read 2", "end"}));
    EXPECT_EQ(host.stopChecks, 0);  // without Continuous Sweep there is exactly one sweep

    for (const bool noGatingMark : {true, false}) {  // no software gating
        ProbeBench again("kt622");
        s.noSWGating = noGatingMark;
        s.state.GatedSolveTime2 = noGatingMark ? 2e-6 : 0.0;
        EXPECT_FALSE(runInternalSweep(again, s, host).failure);
        EXPECT_EQ(linesWith(again.timeline(), {"setDelayStep(0,", "setFilterParameter"}), Lines{});
    }
}

TEST(InternalSweep, StopDuringAContinuousSweepKeepsTheLastCompleteSweep) {
    ProbeBench bench("kt622");
    SweepSettings s = settingsFor("kt622", "A", 3);
    s.modeChecked = true;
    s.state.UseInternalPG = kTrue;  // any value but 0 chooses the internal sweep
    ScriptedHost host;
    host.stopAtYield = 3;
    const SweepOutcome out = runProfileSweep(bench, s, host);
    test::Golden g(__FILE__);
    g(out.failure.has_value(), out.aborted, out.completedSweeps, host.events,
      out.data == host.reads.back());
    g(countOf(bench.timeline(), "singleSweep"), countOf(bench.timeline(), "PAR:DEL"));
}

// Both paths: an existing measurement is retargeted without the source port (a failed sweep
// leaves PIP_MEAS behind); a bad data reply keeps no data; skipped errors go on and others end
// through the clean-up.
TEST(SweepErrors, RetargetBadDataAndTheErrorRuleOnBothPaths) {
    test::Golden g(__FILE__);
    for (const char* model : {"kt611", "kt622"}) {
        const bool internal = model == std::string("kt622");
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

}  // namespace
}  // namespace zp
