/*
 * Tests the simulator's fault injection and its tracing of analyzer calls. Each fault line from
 * the expected faults file goes to a fresh SimFaults, and describe flattens what it then holds
 * into one string to compare. A bench given an analyzer fault fails that operation with the
 * configured error and leaves the channel's state unchanged, while a "baddata" fault shortens the
 * SDATA reply. The trace test clears the trace, makes a series of analyzer calls and compares
 * every traced line with an expected file.
 */
#include <gtest/gtest.h>

#include "instruments/error_capture.h"
#include "instruments/instrument_error.h"
#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/golden.h"
#include "sim/sim_bench.h"

namespace zp::sim {
namespace {

using testing_support::errorOf;

// Appends every held fault in a fixed order (analyzer faults, silent generators, generator errors,
// timeouts, then the malformed-data flag) with no separators, so expected strings must follow
// exactly that order and spacing.
std::string describe(const SimFaults& f) {
    std::string text;
    for (const AnalyzerFault& a : f.analyzer) {
        text += "analyzer " + a.operation + "/" + a.description + "/" + std::to_string(a.remaining);
    }
    for (const int a : f.silentGenerators) text += "silent " + std::to_string(a);
    for (const auto& [a, entry] : f.generatorErrors)
        text += "error " + std::to_string(a) + " " + entry;
    for (const int a : f.timeoutGenerators) text += "timeout " + std::to_string(a);
    return text + (f.malformedData ? "baddata" : "");
}

TEST(SimFaultsTest, ParsesEveryAcceptedFormAndRejectsBadOnesListingThem) {
    // For a line without " => " the expected text is empty.
    for (const auto& [fault, want] : testing::goldenPairs("sim/expected/faults.txt")) {
        SimFaults f;
        std::string got;
        try {
            f.add(fault);
            got = describe(f);
        } catch (const std::invalid_argument& e) {
            // A refusal must list every accepted fault form in its message.
            EXPECT_NE(
                std::string(e.what()).find("analyzer:Object.operation=DESCRIPTION, noidn:ADDR, "
                                           "generror:ADDR=ENTRY, timeout:ADDR, baddata"),
                std::string::npos)
                << e.what();
            // "refused" is prefixed to whatever f held when add threw, so the expected text also
            // records any partial state.
            got = "refused" + describe(f);
        }
        EXPECT_EQ(got, want) << fault;
    }
}

TEST(SimFaultsAppliedTest, AnalyzerFaultsFailTheirOperationSoManyTimesAndGarbleData) {
    SimBench bench;
    bench.faults().add("analyzer:Channel.setIfBandwidth=+143 Parameter conflict");
    auto app = bench.connectAnalyzer();
    auto ch = app->currentChannel();
    long number = 0;
    EXPECT_EQ(errorOf([&] { ch->setIfBandwidth(500); }, &number), "+143 Parameter conflict");
    EXPECT_EQ(number, 143);
    // The bandwidth stays at 1e3 rather than 500.
    EXPECT_DOUBLE_EQ(bench.analyzer().channel(1).ifBandwidth, 1e3) << "the failed call set nothing";
    EXPECT_EQ(bench.trace()->lines().back(),
              "ANA Channel[1].setIfBandwidth(500) !! +143 Parameter conflict");
    EXPECT_NO_THROW(ch->setCwFrequency(1e9));  // other operations of the object still work
    // A fault pushed directly with a remaining count of 1 fails only the next parse; the same
    // query then gets its normal reply.
    bench.faults().analyzer.push_back({"CommandParser.parse", "-200 Execution error", 1});
    auto parser = app->commandParser();
    EXPECT_EQ(errorOf([&] { parser->parse("CALC1:PAR:CAT?"); }), "-200 Execution error");
    EXPECT_EQ(parser->parse("CALC1:PAR:CAT?"), "\"CH1_S11_1,S11\"\n");

    ch->copyToChannel(32);
    app->currentChannel()->setNumberOfPoints(11);
    parser->parse("CALC32:PAR:DEF 'PIP_MEAS',S21");
    parser->parse("CALC32:PAR:SEL 'PIP_MEAS'");
    // Eleven points at 40 characters each give 440.
    ASSERT_EQ(parser->parse("CALC32:DATA? SDATA").size(), 440u);
    bench.faults().add("baddata");
    const std::string reply = parser->parse("CALC32:DATA? SDATA");
    EXPECT_LT(reply.size(), 440u);
    // At 40 characters a point, a length not divisible by 40 means the cut fell inside a field.
    EXPECT_NE(reply.size() % 40, 0u) << "cut inside a field";
    EXPECT_EQ(reply[4], '#');
    EXPECT_EQ(reply.back(), '\n');
}

TEST(SimTraceTest, AnalyzerCallsAreTracedWithArgumentsAndReplies) {
    SimBench bench;
    auto app = bench.connectAnalyzer();
    // Clearing first keeps lines from connecting out of the comparison.
    bench.trace()->clear();
    auto ch = app->currentChannel();
    ch->setIfBandwidth(1000);
    ch->pulseGenerator()->setWidth(1, 1.5e-6);
    ch->pathConfiguration()->element("IFGateA")->setValue("Pulse2");
    ch->ifConfiguration()->setIfSwitchA(true);
    ch->signalProcessingModule()->setCoefficientsA({1, 2});
    app->messageArea()->setText("Pulsed IFBW setting is 1000 Hz");
    app->commandParser()->parse("CALC1:PAR:CAT?");
    app->hardwareInfo()->portCount();
    app->channels()->count();
    (void)ch->getSupportedALCModes(1);
    // The comparison comes after this, so whatever the refused command leaves in the trace is part
    // of the expected lines.
    EXPECT_THROW(app->commandParser()->parse("BAD"), InstrumentError);
    EXPECT_EQ(bench.trace()->lines(), testing::goldenLines("sim/expected/analyzer_trace.txt"));
}

}  // namespace
}  // namespace zp::sim
