// The internal sweep, the measurement set-up both sweeps share, the data read and the error rule.

#include <gtest/gtest.h>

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
    EXPECT_FALSE(out.failure);
    EXPECT_TRUE(out.aborted);
    EXPECT_EQ(out.completedSweeps, 3);
    EXPECT_EQ(host.events, (Lines{"read 4", "read 4", "read 4", "end"}));
    EXPECT_EQ(out.data, host.reads.back());
    EXPECT_EQ(countOf(bench.timeline(), "singleSweep"), 3);
    EXPECT_EQ(countOf(bench.timeline(), "PAR:DEL"), 1);
}

// Both paths from here on.
const char* const kModels[] = {"kt611", "kt622"};

TEST(PipMeasurement, AnExistingMeasurementIsRetargetedWithoutTheSourcePort) {
    for (const char* model : kModels) {
        ProbeBench bench(model);
        SweepSettings s = settingsFor(model, "B", 1);
        s.srcPortIndex = 1;
        ScriptedHost host;
        // A failed sweep leaves PIP_MEAS behind.
        bench.sim().faults().analyzer = {{"Application.acquirePoint", "-200 Execution error", 1},
                                         {"Channel.singleSweep", "-200 Execution error", 1}};
        EXPECT_EQ(runProfileSweep(bench, s, host).failure->description, "-200 Execution error");
        const std::string p = "ANA CommandParser.parse(\"";
        EXPECT_EQ(linesWith(bench.timeline(), {"SRCP", "PAR:DEF"}),
                  (Lines{p + "SENS32:SWE:SRCP 2\") -> \"\"",
                         p + "CALC32:PAR:DEF 'PIP_MEAS',B\") -> \"\""}));
        bench.sim().trace()->clear();
        s.param = "R2";
        EXPECT_FALSE(runProfileSweep(bench, s, host).failure);
        const Lines second = linesWith(bench.timeline(), {"CALC32:PAR", "SENS32"});
        EXPECT_EQ(Lines(second.begin() + 1, second.begin() + 4),
                  (Lines{p + "CALC32:PAR:SEL 'PIP_MEAS'\") -> \"\"",
                         p + "CALC32:PAR:MOD R2\") -> \"\"", p + "SENS32:CORR OFF\") -> \"\""}));
    }
}

TEST(PipMeasurement, ABadDataReplyEndsTheSweepAndKeepsNoData) {
    for (const char* model : kModels) {
        ProbeBench bench(model);
        bench.sim().faults().malformedData = true;
        ScriptedHost host;
        const SweepOutcome out = runProfileSweep(bench, settingsFor(model, "A", 9), host);
        EXPECT_EQ(out.failure->description,
                  "The analyzer's data reply is too short: 10 points need 399 characters, it has "
                  "197 (point 4 is incomplete).");
        EXPECT_FALSE(out.data);
        EXPECT_TRUE(host.reads.empty());
        EXPECT_EQ(countOf(bench.timeline(), "PAR:DEL"), 0);
    }
}

TEST(SweepErrorRule, SkippedErrorsGoOnAndOthersEndThroughTheCleanUp) {
    for (const char* model : kModels) {
        const bool internal = model == kModels[1];
        ProbeBench skipping(model);
        skipping.sim().faults().analyzer = {
            {internal ? "Channel.singleSweep" : "Application.acquirePoint", "+106 Ignored", 1},
            {"Channel.setSweepType", "+143 Conflict", 1}};
        ScriptedHost host;
        EXPECT_FALSE(runProfileSweep(skipping, settingsFor(model, "A", 1), host).failure);
        EXPECT_EQ(host.reads.size(), 1u);

        ProbeBench bench(model);
        bench.sim().faults().analyzer = {{"Channel.setNumberOfPoints", "-222 Out of range", 1}};
        const SweepOutcome out = runProfileSweep(bench, settingsFor(model, "A", 1), host);
        EXPECT_EQ(out.failure->description, "-222 Out of range");
        Lines end = {"ANA Channel[32].setNumberOfPoints(2) !! -222 Out of range",
                     "ANA Channel[1].endChannelSetup()",
                     "ANA Application.setTriggerSource(0)",
                     "release Bus",
                     "ANA Application.setBusSwitch(false)",
                     "release Application"};
        if (internal) end.erase(end.begin() + 3, end.begin() + 5);
        const Lines trace = bench.timeline();
        EXPECT_EQ(Lines(trace.end() - static_cast<long>(end.size()), trace.end()), end);
    }
}

}  // namespace
}  // namespace zp
