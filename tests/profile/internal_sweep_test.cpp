// The internal sweep, the measurement set-up both sweeps share, and the data read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "instruments/probe_bench.h"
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
    const SweepOutcome out = runInternalSweep(bench, s, host);
    EXPECT_FALSE(out.failure) << out.failure->description;
    EXPECT_EQ(bench.timeline(), expectedLines("../../profile/expected/internal_one_sweep.txt"));
    EXPECT_EQ(host.events, (Lines{"read 2", "end"}));
    EXPECT_EQ(host.stopChecks, 0);  // without Continuous Sweep there is exactly one sweep
    EXPECT_EQ(out.completedSweeps, 1);
}

TEST(InternalSweep, SoftwareGatingOnlyWithAGatedSolutionAndWithoutTheNoGatingMark) {
    struct Case {
        bool noSWGating;
        double solveTime2;
        bool gated;
    };
    for (const Case& c :
         {Case{false, 2e-6, true}, Case{true, 2e-6, false}, Case{false, 0.0, false}}) {
        ProbeBench bench("kt622");
        SweepSettings s = settingsFor("kt622", "A", 1);
        s.noSWGating = c.noSWGating;
        s.state.GatedSolveTime1 = 1e-6;
        s.state.GatedSolveTime2 = c.solveTime2;
        s.highestGateDelay = 3e-7;
        ScriptedHost host;
        ASSERT_FALSE(runInternalSweep(bench, s, host).failure);
        const Lines gating = linesWith(bench.timeline(), {"setDelayStep(0,", "setFilterParameter"});
        EXPECT_EQ(gating, c.gated ? (Lines{"ANA PulseGenerator[32].setDelayStep(0, 1E-07)",
                                           "ANA SignalProcessingModuleFour[32]"
                                           ".setFilterParameter(\"D\", 7E-07)"})
                                  : Lines{});
    }
}

TEST(InternalSweep, StopDuringAContinuousSweepKeepsTheLastCompleteSweep) {
    ProbeBench bench("kt622");
    SweepSettings s = settingsFor("kt622", "A", 3);
    s.modeChecked = true;
    ScriptedHost host;
    host.stopAtYield = 3;
    const SweepOutcome out = runInternalSweep(bench, s, host);
    EXPECT_FALSE(out.failure);
    EXPECT_TRUE(out.aborted);
    EXPECT_EQ(out.completedSweeps, 3);
    EXPECT_EQ(host.events, (Lines{"read 4", "read 4", "read 4", "end"}));
    ASSERT_TRUE(out.data);
    EXPECT_EQ(*out.data, host.reads.back());
    const Lines trace = bench.timeline();
    EXPECT_EQ(linesWith(trace, {"singleSweep"}).size(), 3u);
    EXPECT_EQ(linesWith(trace, {"PAR:DEL"}).size(), 1u);
}

TEST(PipMeasurement, AnExistingMeasurementIsRetargetedWithoutTheSourcePort) {
    for (const bool internal : {false, true}) {
        const char* model = internal ? "kt622" : "kt611";
        ProbeBench bench(model);
        SweepSettings s = settingsFor(model, "B", 1);
        s.srcPortIndex = 1;
        ScriptedHost host;
        // A sweep that failed left PIP_MEAS behind.
        bench.sim().faults().analyzer.push_back(
            {"Application.acquirePoint", "-200 Execution error", 1});
        bench.sim().faults().analyzer.push_back({"Channel.singleSweep", "-200 Execution error", 1});
        EXPECT_EQ(runProfileSweep(bench, s, host).failure->description, "-200 Execution error");
        const Lines first = linesWith(bench.timeline(), {"CALC32", "SENS32"});
        bench.sim().trace()->clear();
        s.param = "R2";
        EXPECT_FALSE(runProfileSweep(bench, s, host).failure);
        const Lines second = linesWith(bench.timeline(), {"CALC32:PAR", "SENS32"});
        const std::string parse = "ANA CommandParser.parse(\"";
        EXPECT_EQ(first, (Lines{parse + "CALC32:PAR:CAT?\") -> \"\\\"CH32_S11_1,S11\\\"\\n\"",
                                parse + "SENS32:SWE:SRCP 2\") -> \"\"",
                                parse + "CALC32:PAR:DEF 'PIP_MEAS',B\") -> \"\"",
                                parse + "CALC32:PAR:SEL 'PIP_MEAS'\") -> \"\"",
                                parse + "SENS32:CORR OFF\") -> \"\"",
                                parse + "SENS32:SWE:MODE CONT\") -> \"\""}));
        EXPECT_EQ(second.at(1), parse + "CALC32:PAR:SEL 'PIP_MEAS'\") -> \"\"");
        EXPECT_EQ(second.at(2), parse + "CALC32:PAR:MOD R2\") -> \"\"");
        EXPECT_EQ(second.at(3), parse + "SENS32:CORR OFF\") -> \"\"");
    }
}

TEST(PipMeasurement, ABadDataReplyEndsTheSweepAndKeepsNoData) {
    for (const bool internal : {false, true}) {
        const char* model = internal ? "kt622" : "kt611";
        ProbeBench bench(model);
        bench.sim().faults().malformedData = true;
        ScriptedHost host;
        const SweepOutcome out = runProfileSweep(bench, settingsFor(model, "A", 9), host);
        ASSERT_TRUE(out.failure);
        EXPECT_EQ(out.failure->description,
                  "The analyzer's data reply is too short: 10 points need 399 characters, it has "
                  "197 (point 4 is incomplete).");
        EXPECT_FALSE(out.data);
        EXPECT_TRUE(host.reads.empty());
        EXPECT_EQ(linesWith(bench.timeline(), {"PAR:DEL"}).size(), 0u);
    }
}

TEST(SweepErrorRule, SkippedErrorsGoOnAndOthersEndThroughTheCleanUp) {
    for (const bool internal : {false, true}) {
        const char* model = internal ? "kt622" : "kt611";
        const std::string trigger = internal ? "Channel.singleSweep" : "Application.acquirePoint";
        {
            ProbeBench bench(model);
            bench.sim().faults().analyzer.push_back({trigger, "+106 Ignored", 1});
            bench.sim().faults().analyzer.push_back({"Channel.setSweepType", "+143 Conflict", 1});
            ScriptedHost host;
            const SweepOutcome out = runProfileSweep(bench, settingsFor(model, "A", 1), host);
            EXPECT_FALSE(out.failure) << out.failure->description;
            EXPECT_EQ(host.reads.size(), 1u);
        }
        ProbeBench bench(model);
        bench.sim().faults().analyzer.push_back(
            {"Channel.setNumberOfPoints", "-222 Data out of range", 1});
        ScriptedHost host;
        const SweepOutcome out = runProfileSweep(bench, settingsFor(model, "A", 1), host);
        ASSERT_TRUE(out.failure);
        EXPECT_EQ(out.failure->description, "-222 Data out of range");
        const Lines trace = bench.timeline();
        const Lines end = internal
                              ? Lines{"ANA Channel[1].endChannelSetup()",
                                      "ANA Application.setTriggerSource(0)", "release Application"}
                              : Lines{"ANA Channel[1].endChannelSetup()",
                                      "ANA Application.setTriggerSource(0)", "release Bus",
                                      "ANA Application.setBusSwitch(false)", "release Application"};
        ASSERT_GE(trace.size(), end.size() + 1);
        EXPECT_EQ(Lines(trace.end() - static_cast<long>(end.size()), trace.end()), end);
        EXPECT_NE(trace[trace.size() - end.size() - 1].find("setNumberOfPoints"),
                  std::string::npos);
        EXPECT_EQ(host.events, Lines{internal ? "end" : "end"});
    }
}

}  // namespace
}  // namespace zp
