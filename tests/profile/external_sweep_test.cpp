// The external sweep on the simulated bench: command order, generators, passes, errors and Stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "instruments/probe_bench.h"
#include "profile/sweep_support.h"
#include "sim/analyzer/sim_analyzer_state.h"

namespace zp {
namespace {

using namespace testing_support;

Lines expectedSweep(const std::string& name) {
    return expectedLines("../../profile/expected/" + name);
}

long count(const Lines& lines, std::string_view part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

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
    EXPECT_FALSE(out.failure) << out.failure->description;
    EXPECT_EQ(bench.timeline(), expectedSweep("external_two_points_coupled.txt"));
    EXPECT_EQ(host.events, (Lines{"start 1", "progress 0", "progress 1", "read 2", "end"}));
    ASSERT_TRUE(out.data);
    EXPECT_EQ(out.data->size(), 2u);
    EXPECT_EQ(out.completedSweeps, 1);
    EXPECT_FALSE(out.aborted);
}

TEST(ExternalSweep, TheGeneratorsTheParameterNeeds) {
    struct Case {
        const char* name;
        std::string param;
        std::function<void(SweepSettings&, ScriptedHost&)> arrange;
        Lines bus;  // bus writes of the sweep in short form
    };
    const Case cases[] = {
        {"a receiver alone: one generator, slot 1 never opened",
         "A",
         [](SweepSettings& s, ScriptedHost&) { s.modeChecked = true; },
         {"11 open", "11 clear", "11 *IDN?", "11 DISP OFF", "11 :SOUR:PULS:DEL2 1E-06",
          "11 :SOUR:PULS:DEL2 1.1E-06", "11 :SYST:ERR?", "11 :SOUR:PULS:WIDT2 1E-06",
          "11 :SOUR:PULS:DEL2 0"}},
        {"equal addresses share one descriptor; uncoupled the reference keeps its delay",
         "S22",
         [](SweepSettings& s, ScriptedHost& h) {
             s.modeChecked = true;
             changeRow(s, 4, [](PGRow& r) { r.gpibAddress = 12; });
             h.delays = {{4, 5e-7}};
         },
         {"12 open", "12 clear", "12 *IDN?", "12 DISP OFF", "12 :SOUR:PULS:DEL1 5E-07",
          "12 :SOUR:PULS:DEL1 1E-06", "12 :SOUR:PULS:DEL1 1.1E-06", "12 :SYST:ERR?",
          "12 :SYST:ERR?", "12 :SOUR:PULS:WIDT1 1E-06", "12 :SOUR:PULS:DEL1 0",
          "12 :SOUR:PULS:WIDT1 1E-06", "12 :SOUR:PULS:DEL1 5E-07"}},
        {"a disabled reference is neither opened, coupled, checked nor restored",
         "S12",
         [](SweepSettings& s, ScriptedHost& h) {
             s.modeChecked = true;
             h.coupledValue = true;
             changeRow(s, 4, [](PGRow& r) { r.enabled = kUnchecked; });
         },
         {"11 open", "11 clear", "11 *IDN?", "11 DISP OFF", "11 :SOUR:PULS:DEL2 1E-06",
          "11 :SOUR:PULS:DEL2 1.1E-06", "11 :SYST:ERR?", "11 :SOUR:PULS:WIDT2 1E-06",
          "11 :SOUR:PULS:DEL2 0"}},
        {"coupled: the reference gets start + offset + i x step, each with its handshake",
         "S12",
         [](SweepSettings&, ScriptedHost& h) {
             h.coupledValue = true;
             h.offsetValue = -2e-7;
         },
         {"11 open",
          "11 clear",
          "11 *IDN?",
          "11 DISP OFF",
          "13 open",
          "13 clear",
          "13 *IDN?",
          "13 DISP OFF",
          "13 :SOUR:PULS:DEL1 0",
          "11 :SOUR:PULS:DEL2 1E-06",
          "11 *OPC?",
          "13 :SOUR:PULS:DEL1 8E-07",
          "13 *OPC?",
          "11 :SOUR:PULS:DEL2 1.1E-06",
          "11 *OPC?",
          "13 :SOUR:PULS:DEL1 9E-07",
          "13 *OPC?",
          "11 :SYST:ERR?",
          "13 :SYST:ERR?",
          "11 :SOUR:PULS:WIDT2 1E-06",
          "11 :SOUR:PULS:DEL2 0",
          "13 :SOUR:PULS:WIDT1 1E-06",
          "13 :SOUR:PULS:DEL1 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeBench bench("kt611");
        SweepSettings s = settingsFor("kt611", c.param, 1);
        ScriptedHost host;
        c.arrange(s, host);
        const SweepOutcome out = runExternalSweep(bench, s, host);
        EXPECT_FALSE(out.failure) << out.failure->description;
        EXPECT_EQ(busWrites(bench.timeline()), c.bus);
    }
}

TEST(ExternalSweep, CorrectionTypesFiveAndSixTakeEveryPointTwice) {
    for (const int type : {4, 5, 6}) {
        SCOPED_TRACE(type);
        ProbeBench bench("kt611");
        sim::SimChannel& ch = bench.sim().analyzer().channel(1);
        ch.correction = true;
        ch.measurements.front().correctionType = type;
        ScriptedHost host;
        const SweepOutcome out = runExternalSweep(bench, settingsFor("kt611", "A", 2), host);
        ASSERT_FALSE(out.failure) << out.failure->description;
        const Lines trace = bench.timeline();
        const bool twice = type != 4;
        EXPECT_EQ(count(trace, "acquirePoint(true, true)"), twice ? 6 : 3);
        EXPECT_EQ(count(trace, "\"SENS32:CORR ON\""), 1);
        EXPECT_EQ(host.events.front(), twice ? "start 4" : "start 2");
        EXPECT_EQ(host.events[host.events.size() - 3], twice ? "progress 4" : "progress 2");
        EXPECT_EQ(host.reads.at(0).size(), 3u);
    }
}

TEST(ExternalSweep, PointsOutsideTwoTo16000AreRefusedBeforeAnyInstrument) {
    for (const std::int64_t steps : {std::int64_t{0}, std::int64_t{16000}}) {
        for (const bool internal : {false, true}) {
            ProbeBench bench(internal ? "kt622" : "kt611");
            ScriptedHost host;
            const SweepOutcome out =
                runProfileSweep(bench, settingsFor(internal ? "kt622" : "kt611", "A", steps), host);
            ASSERT_TRUE(out.failure);
            EXPECT_EQ(out.failure->description,
                      "The number of points must be less than 16001 and greater than 1");
            EXPECT_EQ(out.failure->number, kOwnCheckError);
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
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->description,
              "Pulse Generator at address 11 generated the following error: -222,\"Data out of "
              "range\"\n");
    const Lines trace = bench.timeline();
    EXPECT_EQ(count(trace, "acquirePoint"), 3);
    EXPECT_EQ(count(trace, "CALC32:DATA?"), 0);
    EXPECT_EQ(count(trace, "PAR:DEL"), 0);  // the error path keeps PIP_MEAS for the next sweep
    EXPECT_FALSE(out.data);
    EXPECT_TRUE(host.reads.empty());
}

TEST(ExternalSweep, StopEndsWithMeasurementAbortedAndPutsTheGeneratorBack) {
    ProbeBench bench("kt611");
    ScriptedHost host;
    host.stopAtYield = 2;
    host.widths = {{1, 3e-7}};
    host.delays = {{1, 4e-7}};
    const SweepOutcome out = runExternalSweep(bench, settingsFor("kt611", "A", 5), host);
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->description, "Measurement Aborted");
    EXPECT_TRUE(out.aborted);
    EXPECT_FALSE(out.data);
    EXPECT_TRUE(host.reads.empty());
    const Lines trace = bench.timeline();
    EXPECT_EQ(count(trace, "acquirePoint"), 2);
    const Lines tail(trace.end() - 8, trace.end());
    EXPECT_EQ(
        tail,
        (Lines{"ANA Application.acquirePoint(true, true)", "BUS 11 W \":SOUR:PULS:WIDT2 3E-07\\n\"",
               "BUS 11 W \":SOUR:PULS:DEL2 4E-07\\n\"", "ANA Channel[1].endChannelSetup()",
               "ANA Application.setTriggerSource(0)", "release Bus",
               "ANA Application.setBusSwitch(false)", "release Application"}));
}

}  // namespace
}  // namespace zp
