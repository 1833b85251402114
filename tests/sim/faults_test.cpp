/*
 * Tests fault parsing and fault injection in the simulated analyzer. Each line of the expected
 * faults file goes to a fresh SimFaults, and the test compares describe's flattened contents, plus
 * any refusal message, with the expected text. The applied test checks that an analyzer fault
 * fails its operation with the given number and text, that a one-shot fault fails only once, and
 * that a "baddata" fault shortens an SDATA reply which otherwise matches the measurement data
 * field by field.
 */
#include <gtest/gtest.h>

#include "forms/golden.h"
#include "instruments/error_capture.h"
#include "instruments/instrument_error.h"
#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/golden.h"
#include "sim/sim_bench.h"

namespace zp::sim {
namespace {

using testing_support::errorOf;

// Concatenates faults in a fixed order with no separators; expected lines must match this order
// and spacing.
std::string describe(const SimFaults& f) {
    std::string text;
    for (const AnalyzerFault& a : f.analyzer)
        text += "analyzer " + a.operation + "/" + a.description + "/" + std::to_string(a.remaining);
    for (const int a : f.silentGenerators) text += "silent " + std::to_string(a);
    for (const auto& [a, entry] : f.generatorErrors)
        text += "error " + std::to_string(a) + " " + entry;
    for (const int a : f.timeoutGenerators) text += "timeout " + std::to_string(a);
    return text + (f.malformedData ? "baddata" : "");
}

// expected/faults.txt: what a fault refuses (saying why and listing the accepted forms), and
// what SimFaults holds after it.
TEST(SimFaultsTest, ParsesEveryAcceptedFormAndRejectsBadOnesListingThem) {
    for (const auto& [fault, want] : testing::goldenPairs("sim/expected/faults.txt")) {
        SimFaults f;
        // thrown gives the message of a thrown invalid_argument, or "(nothing thrown)" when add
        // returns normally.
        const std::string refusal = test::thrown<std::invalid_argument>([&] { f.add(fault); });
        const std::string got =
            describe(f) + (refusal == "(nothing thrown)" ? "" : "refused: " + refusal);
        EXPECT_EQ(got, want);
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
    EXPECT_DOUBLE_EQ(bench.analyzer().channel(1).ifBandwidth, 1e3) << "the failed call set nothing";
    EXPECT_EQ(bench.trace()->lines().back(),
              "ANA Channel[1].setIfBandwidth(500) !! +143 Parameter conflict");
    EXPECT_NO_THROW(ch->setCwFrequency(1e9));  // other operations of the object still work
    bench.faults().analyzer.push_back({"CommandParser.parse", "-200 Execution error", 1});
    auto parser = app->commandParser();
    EXPECT_EQ(errorOf([&] { parser->parse("CALC1:PAR:CAT?"); }), "-200 Execution error");
    EXPECT_EQ(parser->parse("CALC1:PAR:CAT?"), "\"CH1_S11_1,S11\"\n");

    ch->copyToChannel(32);
    app->currentChannel()->setNumberOfPoints(11);
    parser->parse("CALC32:PAR:DEF 'PIP_MEAS',S21");
    parser->parse("CALC32:PAR:SEL 'PIP_MEAS'");
    // The sweep fills the measurement data the expected reply is built from.
    app->currentChannel()->singleSweep(true);
    std::string fields;  // re,im of every point, nineteen characters at a pitch of twenty
    for (const auto& v : bench.analyzer().channel(32).findMeasurement("PIP_MEAS")->data)
        fields += sdataField(v.real()) + "," + sdataField(v.imag()) + ",";
    // Eleven points times two 19-character fields, each followed by a comma, gives 11 x 40 = 440.
    ASSERT_EQ(fields.size(), 440u);
    // The trailing comma becomes the line feed that ends the reply.
    fields.back() = '\n';
    EXPECT_EQ(parser->parse("CALC32:DATA? SDATA"), fields);
    bench.faults().add("baddata");
    const std::string reply = parser->parse("CALC32:DATA? SDATA");
    EXPECT_LT(reply.size(), 440u);
    // Each point takes 40 characters, so a length not divisible by 40 shows the cut fell inside a
    // field.
    EXPECT_NE(reply.size() % 40, 0u) << "cut inside a field";
    EXPECT_EQ(reply[4], '#');
    EXPECT_EQ(reply.back(), '\n');
}

}  // namespace
}  // namespace zp::sim
