// The external sweep on the simulated bench: command order, generators, passes, errors and Stop.

#include <gtest/gtest.h>

#include "profile/sweep_support.h"
#include "sim/analyzer/sim_analyzer_state.h"

namespace zp {
namespace {

using namespace testing_support;

TEST(ExternalSweep, TwoPointsCoupledFromConnectionToRestoreInOrder) {
    ProbeBench bench("kt611");
    SweepSettings s = settingsFor("kt611", "S21", 1);  // test gate B (12:1), reference R1 (12:2)
    changeRow(s, 3, [](PGRow& r) { r.gpibAddress = 13; });
    ScriptedHost host;
    host.coupledValue = true;
    host.offsetValue = 2.5e-7;
    host.delays = {{2, 4e-7}, {3, 6e-7}};
    host.widths = {{2, 2e-7}, {3, 3e-7}};
    const SweepOutcome out = runExternalSweep(bench, s, host);
    EXPECT_FALSE(out.failure);
    EXPECT_EQ(bench.timeline(),
              expectedLines("../../profile/expected/external_two_points_coupled.txt"));
    EXPECT_EQ(host.events, (Lines{"start 1", "progress 0", "progress 1", "read 2", "end"}));
    EXPECT_EQ(out.data, host.reads.at(0));
    EXPECT_EQ(out.completedSweeps, 1);
}

TEST(ExternalSweep, OnlyTheGeneratorsTheParameterNeeds) {
    const Lines aAlone = {"11 open",
                          "11 clear",
                          "11 *IDN?",
                          "11 DISP OFF",
                          "11 :SOUR:PULS:DEL2 1E-06",
                          "11 :SOUR:PULS:DEL2 1.1E-06",
                          "11 :SYST:ERR?",
                          "11 :SOUR:PULS:WIDT2 1E-06",
                          "11 :SOUR:PULS:DEL2 0"};
    struct Case {
        const char* param;
        int refAddress;  // of row 4 (R2), the reference of S12 and S22
        bool refEnabled;
        Lines bus;
    };
    const Case cases[] = {
        {"A", 13, true, aAlone},
        {"S12", 13, false, aAlone},  // a disabled reference: not opened, coupled or restored
        {"S22",
         12,
         true,  // one address, one descriptor; uncoupled the reference keeps its delay
         {"12 open", "12 clear", "12 *IDN?", "12 DISP OFF", "12 :SOUR:PULS:DEL1 0",
          "12 :SOUR:PULS:DEL1 1E-06", "12 :SOUR:PULS:DEL1 1.1E-06", "12 :SYST:ERR?",
          "12 :SYST:ERR?", "12 :SOUR:PULS:WIDT1 1E-06", "12 :SOUR:PULS:DEL1 0",
          "12 :SOUR:PULS:WIDT1 1E-06", "12 :SOUR:PULS:DEL1 0"}},
    };
    for (const Case& c : cases) {
        ProbeBench bench("kt611");
        SweepSettings s = settingsFor("kt611", c.param, 1);
        s.modeChecked = true;  // Fast Mode: no "*OPC?"
        changeRow(s, 4, [&](PGRow& r) {
            r.gpibAddress = static_cast<std::int16_t>(c.refAddress);
            r.enabled = c.refEnabled ? kChecked : kUnchecked;
        });
        ScriptedHost host;
        host.coupledValue = std::string(c.param) != "S22";
        EXPECT_FALSE(runExternalSweep(bench, s, host).failure);
        EXPECT_EQ(busWrites(bench.timeline()), c.bus) << c.param;
    }
}

TEST(ExternalSweep, CorrectionTypesFiveAndSixTakeEveryPointTwice) {
    const std::pair<bool, int> cases[] = {{true, 5}, {true, 6}, {true, 4}, {false, 5}};
    for (const auto& [on, type] : cases) {
        ProbeBench bench("kt611");
        sim::SimChannel& ch = bench.sim().analyzer().channel(1);
        ch.correction = on;
        ch.measurements.front().correctionType = type;
        ScriptedHost host;
        ASSERT_FALSE(runExternalSweep(bench, settingsFor("kt611", "A", 2), host).failure);
        const bool twice = on && type != 4;
        EXPECT_EQ(countOf(bench.timeline(), "acquirePoint"), twice ? 6 : 3) << on << type;
        EXPECT_EQ(countOf(bench.timeline(), on ? "SENS32:CORR ON" : "SENS32:CORR OFF"), 1);
        EXPECT_EQ(host.events.front(), twice ? "start 4" : "start 2");
        EXPECT_EQ(host.events.at(host.events.size() - 3), twice ? "progress 4" : "progress 2");
    }
}

TEST(ExternalSweep, PointsOutsideTwoTo16000AreRefusedBeforeAnyInstrument) {
    for (const std::int64_t steps : {0, 16000}) {
        for (const char* model : {"kt611", "kt622"}) {  // external and internal
            ProbeBench bench(model);
            ScriptedHost host;
            const SweepOutcome out = runProfileSweep(bench, settingsFor(model, "A", steps), host);
            EXPECT_EQ(out.failure->description,
                      "The number of points must be less than 16001 and greater than 1");
            EXPECT_TRUE(bench.timeline().empty());
            EXPECT_EQ(host.events, Lines{"end"});
        }
    }
}

TEST(ExternalSweep, AGeneratorErrorEndsTheSweepAfterAllPointsBeforeTheDataRead) {
    ProbeBench bench("kt611");
    bench.sim().faults().generatorErrors[11] = "-222,\"Data out of range\"";
    ScriptedHost host;
    const SweepOutcome out = runExternalSweep(bench, settingsFor("kt611", "A", 2), host);
    EXPECT_EQ(out.failure->description,
              "Pulse Generator at address 11 generated the following error: -222,\"Data out of "
              "range\"\n");
    const Lines trace = bench.timeline();
    EXPECT_EQ(countOf(trace, "acquirePoint"), 3);
    EXPECT_EQ(countOf(trace, "CALC32:DATA?") + countOf(trace, "PAR:DEL"), 0);
    EXPECT_TRUE(host.reads.empty());
}

TEST(ExternalSweep, StopEndsWithMeasurementAbortedAndPutsTheGeneratorBack) {
    ProbeBench bench("kt611");
    ScriptedHost host;
    host.stopAtYield = 2;
    host.widths = {{1, 3e-7}};
    host.delays = {{1, 4e-7}};
    const SweepOutcome out = runExternalSweep(bench, settingsFor("kt611", "A", 5), host);
    EXPECT_EQ(out.failure->description, "Measurement Aborted");
    EXPECT_TRUE(out.aborted);
    EXPECT_FALSE(out.data);
    EXPECT_TRUE(host.reads.empty());
    const Lines trace = bench.timeline();
    EXPECT_EQ(
        Lines(trace.end() - 8, trace.end()),
        (Lines{"ANA Application.acquirePoint(true, true)", "BUS 11 W \":SOUR:PULS:WIDT2 3E-07\\n\"",
               "BUS 11 W \":SOUR:PULS:DEL2 4E-07\\n\"", "ANA Channel[1].endChannelSetup()",
               "ANA Application.setTriggerSource(0)", "release Bus",
               "ANA Application.setBusSwitch(false)", "release Application"}));
}

}  // namespace
}  // namespace zp
