#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "instruments/error_capture.h"
#include "instruments/instrument_error.h"
#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/golden.h"
#include "sim/sim_bench.h"

namespace zp::sim {
namespace {

using testing_support::errorOf;

class SimAnalyzerTest : public ::testing::Test {
  protected:
    std::string parse(const std::string& command) { return app->commandParser()->parse(command); }
    SimBench bench{"kt622"};
    std::unique_ptr<AnalyzerApplication> app = bench.connectAnalyzer();
};

TEST(SimModelsTest, TableIsExactlyTheListedModelsAndABenchDescribesItself) {
    std::vector<std::string> rows;
    for (const auto& m : simModels()) {
        EXPECT_LT(m.minFrequency, m.maxFrequency);
        rows.push_back(m.name + "|" + m.modelText + "|" + m.optionText + "|" +
                       std::to_string(m.ports) + "|" + std::to_string(m.sources) + "|" +
                       m.hardwareValue);
    }
    rows.push_back(SimBench().describe());
    rows.push_back(SimBench("zx20-j55", {}, {}).describe());
    try {
        SimBench bad("x");
    } catch (const std::invalid_argument& e) {
        rows.push_back(e.what());
    }
    EXPECT_EQ(rows, testing::goldenLines("sim/expected/sim_models.txt"));
    EXPECT_STREQ(kDefaultModel, "kt622");
    EXPECT_EQ(findSimModel("kt9"), nullptr);
    EXPECT_THROW(SimBench("kt622", {}, {11, 11}), std::invalid_argument);
    EXPECT_NE(SimBench().generator(13), nullptr);
    EXPECT_EQ(SimBench().generator(14), nullptr);
    SimBench kt655("kt655");
    auto app = kt655.connectAnalyzer();
    EXPECT_EQ(
        app->modelText() + "|" + app->optionText() + "|" + app->hardwareInfo()->hardwareValue(),
        "KT655A|K71 M83 M84|5.0");
    EXPECT_EQ(app->hardwareInfo()->portCount(), 4);
}

TEST_F(SimAnalyzerTest, CommandTranscript) {
    app->currentChannel()->copyToChannel(32);
    testing::playTranscript("sim/expected/analyzer_transcript.txt", [&](const std::string& c) {
        try {
            return parse(c);
        } catch (const InstrumentError& e) {
            EXPECT_EQ(e.number(), std::stol(e.description())) << c;
            return "!! " + e.description() + "\n";
        }
    });
    const std::string help = parse("DIAG:HELP:FILE?");
    EXPECT_TRUE(help.starts_with("\"") && help.ends_with("/zentra-pulse.html\"\n")) << help;
    EXPECT_EQ(std::count(help.begin(), help.end(), '"'), 2);
}

TEST_F(SimAnalyzerTest, CopyToChannelMakesTheCopyCurrentAndKeepsExistingMeasurements) {
    auto ch1 = app->currentChannel();
    ch1->setIfBandwidth(3000);
    ch1->pulseGenerator()->setDelay(2, 1.5e-6);
    ch1->copyToChannel(32);
    EXPECT_EQ(app->currentChannel()->channelNumber(), 32);
    const auto channels = app->channels();
    ASSERT_EQ(channels->count(), 2);
    EXPECT_EQ(channels->item(2)->channelNumber(), 32);
    EXPECT_THROW(channels->item(3), InstrumentError);
    EXPECT_DOUBLE_EQ(bench.analyzer().channel(32).ifBandwidth, 3000);
    EXPECT_DOUBLE_EQ(app->currentChannel()->pulseGenerator()->delay(2), 1.5e-6);
    // A measurement left on channel 32 survives the next copy, so it can be re-used.
    parse("CALC32:PAR:DEF 'PIP_MEAS',S21");
    ch1->setIfBandwidth(10);
    ch1->copyToChannel(32);
    EXPECT_EQ(parse("CALC32:PAR:CAT?"), "\"CH32_S11_1,S11,PIP_MEAS,S21\"\n");
    EXPECT_DOUBLE_EQ(bench.analyzer().channel(32).ifBandwidth, 10);
    EXPECT_THROW(ch1->copyToChannel(0), InstrumentError);
}

TEST_F(SimAnalyzerTest, SdataFieldsAreNineteenCharactersAtAPitchOfTwenty) {
    EXPECT_EQ(sdataField(0.123456789012), "+1.23456789012E-001");
    EXPECT_EQ(sdataField(-9.87654321098), "-9.87654321098E+000");
    EXPECT_EQ(sdataField(0.0), "+0.00000000000E+000");
    EXPECT_EQ(sdataField(-2.5e123), "-2.50000000000E+123");
    app->currentChannel()->copyToChannel(32);
    auto ch32 = app->currentChannel();
    ch32->setNumberOfPoints(7);
    parse("CALC32:PAR:DEF 'PIP_MEAS',S21");
    ch32->singleSweep(true);
    parse("CALC32:PAR:SEL 'PIP_MEAS'");
    const std::string reply = parse("CALC32:DATA? SDATA");
    ASSERT_EQ(reply.size(), 7u * 40u);
    const auto& data = bench.analyzer().channel(32).findMeasurement("PIP_MEAS")->data;
    std::string expected;
    for (const auto& v : data) expected += sdataField(v.real()) + "," + sdataField(v.imag()) + ",";
    expected.back() = '\n';
    EXPECT_EQ(reply, expected);
}

TEST(SimAnalyzerModelTest, WidthGridAndPathElementsFollowTheModel) {
    // Hardware value 5 (also "5.0") is a 100 MHz pulse clock, 4 is 60 MHz.
    for (const auto& [model, asked, width] : {std::tuple{"kt622", 1.234e-6, 1.23e-6},
                                              {"kt622", 1e-12, 1e-8},
                                              {"kt655", 1.234e-6, 1.23e-6},
                                              {"kt633", 1.01e-6, 61.0 / 60e6}}) {
        SimBench bench(model);
        auto pg = bench.connectAnalyzer()->currentChannel()->pulseGenerator();
        pg->setWidth(1, asked);
        EXPECT_THROW(pg->setWidth(5, 1e-6), InstrumentError);
        EXPECT_THROW(pg->setWidth(1, -1e-6), InstrumentError);
        EXPECT_NEAR(pg->width(1), width, 1e-15) << model << " " << asked;
    }
    for (const auto& [model, names] : testing::goldenPairs("sim/expected/path_elements.txt")) {
        SimBench bench(model);
        std::string all;
        for (const auto& name :
             bench.connectAnalyzer()->currentChannel()->pathConfiguration()->elementNames()) {
            all += (all.empty() ? "" : ",") + name;
        }
        EXPECT_EQ(all, names) << model;
    }
}

TEST(SimChannelTest, RefusedSettingsChangeNothing) {
    SimBench bench("kt622");
    auto app = bench.connectAnalyzer();
    auto ch = app->currentChannel();
    const auto& state = bench.analyzer().channel(1);
    for (int port = 1; port <= 2; ++port) {
        EXPECT_EQ(ch->getSupportedALCModes(port)[2], "OPENloop") << "mode 2 is open loop";
        ch->setALCLevelingMode(port, 2);
        EXPECT_EQ(state.alcMode.at(port), 2);
    }
    EXPECT_THROW(ch->getSupportedALCModes(3), InstrumentError);
    EXPECT_THROW(ch->setALCLevelingMode(1, 3), InstrumentError);
    EXPECT_EQ(state.alcMode.at(1), 2);
    ch->setCwFrequency(1e10);
    EXPECT_THROW(ch->setCwFrequency(30e9), InstrumentError);  // above the model's range
    EXPECT_DOUBLE_EQ(state.cwFrequency, 1e10);
    EXPECT_THROW(ch->setNumberOfPoints(0), InstrumentError);
    auto ifc = ch->ifConfiguration();
    ifc->setReceiverGain("R2", 1);
    EXPECT_THROW(ifc->setReceiverGain("C", 1), InstrumentError);  // a four-port receiver
    EXPECT_THROW(ifc->setReceiverGain("R2", 4), InstrumentError);
    EXPECT_EQ(state.ifConfiguration.receiverGain.at("R2"), 1);
    auto spm = ch->signalProcessingModule();
    spm->setFilterType("PWIN");
    EXPECT_EQ(errorOf([&] { spm->setFilterType("KAISER"); }), "-224 Illegal parameter value");
    EXPECT_EQ(state.processing.filterType, "PWIN");
    auto path = ch->pathConfiguration();
    auto gate = path->element("IFGateA");
    EXPECT_EQ(gate->value(), "ON");
    gate->setValue("Pulse2");
    EXPECT_EQ(errorOf([&] { gate->setValue("Pulse9"); }), "-224 Illegal parameter value");
    EXPECT_EQ(path->element("IFGateA")->value(), "Pulse2");
    path->element("NBFATNB")->setValue("30");
    EXPECT_THROW(path->element("NBFATNB")->setValue("-5"), InstrumentError);
    EXPECT_EQ(path->element("NBFATNB")->value(), "30");
    EXPECT_EQ(errorOf([&] { path->element("Src2Out1PulseModEnable"); }),
              "-224 Illegal parameter value");
    auto measurement = app->activeMeasurement();
    app->commandParser()->parse("CALC1:PAR:DEL 'CH1_S11_1'");
    EXPECT_THROW(measurement->activate(), InstrumentError);
    EXPECT_THROW(app->activeMeasurement(), InstrumentError);
}

}  // namespace
}  // namespace zp::sim
