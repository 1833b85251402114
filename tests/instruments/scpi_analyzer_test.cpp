// The SCPI analyzer against a scripted link: the trace of every operation once, and its failures.

#include <gtest/gtest.h>

#include "instruments/apply_support.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "instruments/scpi/scpi_analyzer.h"
#include "instruments/scpi/scpi_analyzer_source.h"

namespace zp {
namespace {

using testing_support::ExpectedCases;
using testing_support::Lines;

// Answers each query by its header; commands get the empty error entry.
class ScriptedLink : public AnalyzerLink {
  public:
    explicit ScriptedLink(std::map<std::string, std::string> replies)
        : replies_(std::move(replies)) {}
    void write(const std::string& message) override { last_ = message; }
    std::string readLine() override {
        const std::string header = last_.substr(0, last_.find_first_of(" ;"));
        const auto it = replies_.find(header);
        if (it != replies_.end()) return it->second;
        return header.back() == '?' ? "9;+0,\"No error\"" : "+0,\"No error\"";
    }

  private:
    std::map<std::string, std::string> replies_;
    std::string last_;
};

const std::map<std::string, std::string> kReplies = {
    {"SYST:CHAN:ACT?", "1"},
    {"SYST:CONF:MOD?", "\"KT622A\""},
    {"SYST:CONF:OPT?", "\"K71 \"\"M81\"\"\""},
    {"CALC:MEAS:ACT?", "1,\"CH1_S11_1\""},
    {"SYST:CAP:HARD?", "\"5\""},
    {"SYST:CAP:FREQ:MAX?", "+2.65E+10"},
    {"SYST:CHAN:CAT:ITEM?", "32"},
    {"CALC1:MEAS:CORR:STAT?", "ON"},
    {"SOUR1:POW2:ALC:CAT?", "\"INTernal\",\"OPEN,loop\""},
    {"SENS1:SWE:TIME?", "1.5E-02"},
    {"SENS1:PATH:CAT?", "IFGateA, PulseModDrive"},
    {"SENS1:PATH:ELEM?", "\"Pulse1\""},
    {"SENS1:PULS3:STAT?", "0"},
    {"SENS1:SPM:STAT?", "1"},
    {"CALC32:PAR:CAT?", "\"CH32_S11_1,S11\""},
    {"*IDN?", "Korvex,KT622A,SIM000001,A.01.00"},
};

const std::string kShipped =
    "include " + std::string(ZP_SOURCE_DIR) + "/share/zentra-pulse/maps/zentra-sim.map\n";

// Runs `walk` on a source over the scripted link; the trace and any failure as lines.
template <class Walk>
Lines run(std::map<std::string, std::string> replies, const std::string& mapText, Walk walk) {
    for (const auto& [header, reply] : kReplies) {
        replies.emplace(header, reply + ";+0,\"No error\"");
    }
    IoTrace trace;
    ScpiAnalyzerSource source("TCPIP0::lab::5025::SOCKET",
                              std::make_unique<ScriptedLink>(std::move(replies)),
                              std::make_shared<AnalyzerMap>(AnalyzerMap::parse(
                                  mapText, "lab.map",
                                  [](const std::string& p) {
                                      std::ifstream in(p);
                                      return std::string(std::istreambuf_iterator<char>(in), {});
                                  })),
                              &trace);
    Lines lines;
    try {
        walk(*source.connectAnalyzer());
        lines = trace.lines();
    } catch (const InstrumentError& e) {
        lines = trace.lines();
        lines.push_back("failure " + std::to_string(e.number()) + ": " + e.description());
    }
    lines.push_back("location " + source.location());
    return lines;
}

void everyOperation(AnalyzerApplication& app) {
    auto ch = app.currentChannel();
    app.channels()->count();
    app.channels()->item(2)->channelNumber();
    app.setUpdateSwitch(false);
    app.setBusSwitch(true);
    app.messageArea()->setText("Pulse \"A\"");
    app.commandParser()->parse("CALC32:PAR:CAT?");
    app.commandParser()->parse("CALC32:PAR:DEL 'X'");
    app.modelText();
    app.optionText();
    auto caps = app.hardwareInfo();
    caps->portCount(), caps->sourceCount(), caps->hardwareValue();
    caps->minFrequency(), caps->maxFrequency();
    auto m = app.activeMeasurement();
    m->correctionOn(), m->correctionType(), m->activate();
    app.setTriggerSource(1), app.setTriggerMode(2), app.acquirePoint(true, false);
    ch->channelNumber(), ch->beginChannelSetup(true), ch->endChannelSetup();
    ch->setIfBandwidth(2500), ch->setFrequencyOffsetState(1);
    ch->setFrequencyOffsetFrequency(-1.25e9), ch->getSupportedALCModes(2);
    ch->setALCLevelingMode(2, 1), ch->copyToChannel(32), ch->singleSweep(true);
    ch->setSweepType(0), ch->setCwFrequency(1e9), ch->setNumberOfPoints(16001);
    ch->setAlternateSweep(false), ch->setAutoSweepTime(true), ch->sweepTime();
    ch->setSweepTime(2.5e-5);
    auto ifc = ch->ifConfiguration();
    ifc->setReceiverSwitch("ALL", true), ifc->setReceiverGain("R1", 2);
    ifc->setIfSwitchA(true), ifc->setIfSwitchB(false), ifc->setInternalGateSwitch(true);
    ifc->setIfTimeA(1.5e-6), ifc->setIfCountB(4), ifc->setNarrowbandSwitch(1);
    ifc->setNarrowbandValue(0.125);
    auto path = ch->pathConfiguration();
    path->elementNames();
    auto element = path->element("IFGateA");
    element->setValue("Pulse1"), element->value();
    auto pg = ch->pulseGenerator();
    pg->setPeriod(1e-4), pg->period(), pg->setWidth(1, 1.5e-6), pg->width(1);
    pg->setDelay(2, 0), pg->delay(2), pg->setState(3, true), pg->state(3);
    pg->setDelayStep(4, 1e-8), pg->delayStep(4);
    auto spm = ch->signalProcessingModule();
    spm->setFilterType("RECT"), spm->setFilterParameter("A", 0.5);
    spm->setProcessingSwitch(1), spm->setProcessingRate(1e6);
    spm->setCoefficientsA({1, -2, 3}), spm->setCoefficientsB({}), spm->state();
}

TEST(ScpiAnalyzer, TracesEveryOperationAndItsFailures) {
    ExpectedCases expected("scpi_analyzer.txt");
    expected.check("every operation once", run({}, kShipped, everyOperation));
    expected.check(
        "model from the identity when the map has none",
        run({}, "System.identify text *IDN?", [](AnalyzerApplication& app) { app.modelText(); }));
    const auto bandwidth = [](AnalyzerApplication& app) {
        try {
            app.currentChannel()->setIfBandwidth(1e9);
        } catch (const InstrumentError& e) {
            if (!isSkippableError(e)) throw;
        }
        app.currentChannel()->sweepTime();
    };
    expected.check("analyzer error +143 is skipped",
                   run({{"SENS1:BAND", "+143,\"Parameter conflict\""}}, kShipped, bandwidth));
    expected.check("a failing query has only its error entry",
                   run({{"SENS1:SWE:TIME?", "-113,\"Undefined header\""}}, kShipped, bandwidth));
    expected.check("malformed reply is quoted",
                   run({{"SENS1:SWE:TIME?", "fast;+0,\"No error\""}}, kShipped, bandwidth));
    expected.check("reply without error entry",
                   run({{"SENS1:SWE:TIME?", "1.5E-02"}}, kShipped, bandwidth));
    expected.check("missing map entry is named",
                   run({}, "Caps.sourceCount integer SYST:CAP:SOUR:COUN?",
                       [](AnalyzerApplication& app) { app.hardwareInfo()->portCount(); }));
    expected.check("reply kind the program cannot use",
                   run({}, kShipped + "Channel.sweepTime text SENS{ch}:SWE:TIME?", bandwidth));
}

}  // namespace
}  // namespace zp
