/*
 * Tests the simulated analyzer's model table and its behavior through the application interface. A
 * fixture builds a kt622 bench and connects an application whose command parser the tests drive,
 * while transcripts and golden files hold the long expectations. The tests cover the model table
 * and bench descriptions, a played command transcript in which thrown errors become "!!
 * description" replies, channel copying, SDATA field formatting, pulse width rounding per model,
 * path elements per model, and refused settings that leave the earlier valid ones in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "forms/golden.h"
#include "instruments/error_capture.h"
#include "instruments/instrument_error.h"
#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/golden.h"
#include "sim/sim_bench.h"

namespace zp::sim {
namespace {

using testing_support::errorOf;

// Each test gets its own bench and connected application; parse returns the command parser's
// reply.
class SimAnalyzerTest : public ::testing::Test {
  protected:
    std::string parse(const std::string& command) { return app->commandParser()->parse(command); }
    SimBench bench{"kt622"};
    std::unique_ptr<AnalyzerApplication> app = bench.connectAnalyzer();
};

TEST(SimModelsTest, TableIsExactlyTheListedModelsAndABenchDescribesItself) {
    std::vector<std::string> rows;
    for (const auto& m : simModels()) {
        // Every model's frequency range must have its minimum below its maximum.
        EXPECT_LT(m.minFrequency, m.maxFrequency);
        rows.push_back(m.name + "|" + m.modelText + "|" + m.optionText + "|" +
                       std::to_string(m.ports) + "|" + std::to_string(m.sources) + "|" +
                       m.hardwareValue);
    }
    // The two bench descriptions and the refusal for the unknown model "x" follow the model rows,
    // so the golden file ends with them in this order.
    rows.push_back(SimBench().describe());
    rows.push_back(SimBench("zx20-j55", {}, {}).describe());
    rows.push_back(test::thrown<std::invalid_argument>([] { SimBench("x"); }));
    EXPECT_EQ(rows, testing::goldenLines("sim/expected/sim_models.txt"));
    EXPECT_EQ(findSimModel("kt9"), nullptr);
    // A generator address listed twice is refused.
    EXPECT_THROW(SimBench("kt622", {}, {11, 11}), std::invalid_argument);
    // The default bench has a generator at address 13 but none at 14.
    EXPECT_NE(SimBench().generator(13), nullptr);
    EXPECT_EQ(SimBench().generator(14), nullptr);
}

TEST_F(SimAnalyzerTest, CommandTranscript) {
    app->currentChannel()->copyToChannel(32);
    // Errors are caught inside the sender and turned into "!! " lines with a line feed, so the
    // transcript records refusals as replies.
    testing::playTranscript("sim/expected/analyzer_transcript.txt", [&](const std::string& c) {
        try {
            return parse(c);
        } catch (const InstrumentError& e) {
            // std::stol reads the description's leading signed integer, e.g. "-113 Undefined
            // header" gives -113, which must equal the error's number.
            EXPECT_EQ(e.number(), std::stol(e.description())) << c;
            return "!! " + e.description() + "\n";
        }
    });
    const std::string help = parse("DIAG:HELP:FILE?");
    // The help reply is a single quoted path ending in /zentra-pulse.html, with exactly two quote
    // characters.
    EXPECT_TRUE(help.starts_with("\"") && help.ends_with("/zentra-pulse.html\"\n")) << help;
    EXPECT_EQ(std::count(help.begin(), help.end(), '"'), 2);
}

TEST_F(SimAnalyzerTest, CopyToChannelMakesTheCopyCurrentAndKeepsExistingMeasurements) {
    auto ch1 = app->currentChannel();
    ch1->setIfBandwidth(3000);
    ch1->pulseGenerator()->setDelay(2, 1.5e-6);
    // The copy takes channel 1's bandwidth and pulse delay and becomes current; the channels then
    // number two, with channel 32 as item 2, so item 3 is refused.
    ch1->copyToChannel(32);
    const auto channels = app->channels();
    EXPECT_EQ(
        std::tuple(app->currentChannel()->channelNumber(), channels->count(),
                   channels->item(2)->channelNumber(), bench.analyzer().channel(32).ifBandwidth,
                   app->currentChannel()->pulseGenerator()->delay(2)),
        std::tuple(32, 2, 32, 3000.0, 1.5e-6));
    EXPECT_THROW(channels->item(3), InstrumentError);
    // A measurement left on channel 32 survives the next copy, so it can be re-used.
    parse("CALC32:PAR:DEF 'PIP_MEAS',S21");
    ch1->setIfBandwidth(10);
    // This second copy brings the new bandwidth of 10 while PIP_MEAS, defined on 32 beforehand,
    // stays in the catalog.
    ch1->copyToChannel(32);
    EXPECT_EQ(parse("CALC32:PAR:CAT?"), "\"CH32_S11_1,S11,PIP_MEAS,S21\"\n");
    EXPECT_DOUBLE_EQ(bench.analyzer().channel(32).ifBandwidth, 10);
    // Channel 0 is refused as a copy target.
    EXPECT_THROW(ch1->copyToChannel(0), InstrumentError);
}

TEST(SdataField, NineteenCharacters) {
    test::Golden g(__FILE__);
    // Positive, negative, zero and a large exponent are covered; the golden file holds each value
    // with its field.
    for (const double value : {0.123456789012, -9.87654321098, 0.0, -2.5e123})
        g(value, sdataField(value));
}

TEST(SimAnalyzerModelTest, WidthGridAndPathElementsFollowTheModel) {
    // Hardware value 5 (also "5.0") is a 100 MHz pulse clock, 4 is 60 MHz.
    for (const auto& [model, asked, width] : {std::tuple{"kt622", 1.234e-6, 1.23e-6},
                                              {"kt622", 1e-12, 1e-8},
                                              {"kt655", 1.234e-6, 1.23e-6},
                                              {"kt633", 1.01e-6, 61.0 / 60e6}}) {
        SimBench bench(model);
        auto pg = bench.connectAnalyzer()->currentChannel()->pulseGenerator();
        // Widths round to the nearest clock period: on kt622 1.234e-6 is 123.4 periods of 10 ns,
        // giving 1.23e-6; 1e-12 rounds up to the one-period minimum 1e-8; on kt633's 60 MHz clock
        // 1.01e-6 is 60.6 periods, giving 61/60e6.
        pg->setWidth(1, asked);
        // For every model, pulse 5 and a negative width are refused.
        EXPECT_THROW(pg->setWidth(5, 1e-6), InstrumentError);
        EXPECT_THROW(pg->setWidth(1, -1e-6), InstrumentError);
        EXPECT_NEAR(pg->width(1), width, 1e-15) << model << " " << asked;
    }
    test::Golden g(__FILE__);  // the path elements of channel 1 per model, in order
    for (const SimModel& m : simModels()) {
        SimBench bench(m.name);
        // Golden rows follow the order of simModels.
        g(m.name, bench.connectAnalyzer()->currentChannel()->pathConfiguration()->elementNames());
    }
}

// Valid settings, then refused ones, each with its error; the valid ones stay.
TEST(SimChannelTest, RefusedSettingsChangeNothing) {
    test::Golden g(__FILE__);
    SimBench bench("kt622");
    auto app = bench.connectAnalyzer();
    auto ch = app->currentChannel();
    auto ifc = ch->ifConfiguration();
    auto spm = ch->signalProcessingModule();
    auto path = ch->pathConfiguration();
    // Defaults are recorded before any change.
    g(path->element("IFGateA")->value(), ch->getSupportedALCModes(1), ch->getSupportedALCModes(2));
    for (int port = 1; port <= 2; ++port) ch->setALCLevelingMode(port, 2);  // open loop
    ch->setCwFrequency(1e10);
    ifc->setReceiverGain("R2", 1);
    spm->setFilterType("PWIN");
    path->element("IFGateA")->setValue("Pulse2");
    path->element("NBFATNB")->setValue("30");
    // Taken before CH1_S11_1 is deleted; the refused list then expects both activating this
    // measurement and asking for an active one to fail.
    auto measurement = app->activeMeasurement();
    app->commandParser()->parse("CALC1:PAR:DEL 'CH1_S11_1'");
    // errorOf gives each refused call's error text for the golden file.
    for (const auto& refused : std::vector<std::function<void()>>{
             [&] { ch->getSupportedALCModes(3); }, [&] { ch->setALCLevelingMode(1, 3); },
             [&] { ch->setCwFrequency(30e9); },  // above the model's range
             [&] { ch->setNumberOfPoints(0); },
             [&] { ifc->setReceiverGain("C", 1); },  // a four-port receiver
             [&] { ifc->setReceiverGain("R2", 4); }, [&] { spm->setFilterType("KAISER"); },
             [&] { path->element("IFGateA")->setValue("Pulse9"); },
             [&] { path->element("NBFATNB")->setValue("-5"); },
             [&] { path->element("Src2Out1PulseModEnable"); }, [&] { measurement->activate(); },
             [&] { app->activeMeasurement(); }})
        g(errorOf(refused));
    // The state read back must still hold the valid settings above: open loop on both ports, 10
    // GHz, R2 gain 1, PWIN, Pulse2 and 30.
    const auto& s = bench.analyzer().channel(1);
    g(s.alcMode.at(1), s.alcMode.at(2), s.cwFrequency, s.ifConfiguration.receiverGain.at("R2"),
      s.processing.filterType, path->element("IFGateA")->value(),
      path->element("NBFATNB")->value());
}

}  // namespace
}  // namespace zp::sim
