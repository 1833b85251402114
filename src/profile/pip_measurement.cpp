/*
 * Drives the point-in-pulse measurement on channel 32 through the analyzer's command parser and
 * channel objects, with each call wrapped in a frame step. SSetupPIPMeas defines the measurement,
 * readProfileData selects and reads it, and deletePipMeasurement removes it.
 */
#include "profile/pip_measurement.h"

#include "instruments/instrument_error.h"
#include "profile/sdata_reply.h"

namespace zp {

namespace {

constexpr int kPipChannel = 32;
// Added to the channel's sweep time in Fast Mode, where no handshake paces the points.
constexpr double kFastModeExtraSweepTime = 0.1;

// Asks for the current channel again on each call and keeps it in `holder`, so the returned
// reference stays valid until the next call or reset.
Channel& current(std::unique_ptr<Channel>& holder, AnalyzerApplication& app) {
    holder = app.currentChannel();
    if (!holder) throw InstrumentError(kOwnCheckError, "The analyzer reports no current channel.");
    return *holder;
}

}  // namespace

std::string sendCommand(AnalyzerApplication& app, const std::string& command) {
    const std::unique_ptr<CommandParser> parser = app.commandParser();
    if (!parser) throw InstrumentError(kOwnCheckError, "The analyzer has no command parser.");
    return parser->parse(command);
}

void SSetupPIPMeas(SweepFrame& frame, const SweepSettings& settings, bool correctionOn,
                   Measurement* measurement) {
    AnalyzerApplication* app = nullptr;
    frame.runStep([&] { app = &frame.application(); });
    // If that step failed, app is still null and nothing more is attempted.
    if (app == nullptr) return;
    frame.runStep([&] { frame.startChannel().copyToChannel(kPipChannel); });

    // Every setting on the channel the application calls current, asked anew each time.
    std::unique_ptr<Channel> ch;
    frame.runStep([&] { current(ch, *app).setSweepType(0); });
    frame.runStep([&] { current(ch, *app).setCwFrequency(settings.cwFrequency); });
    frame.runStep(
        [&] { current(ch, *app).setNumberOfPoints(static_cast<int>(settings.stepCount + 1)); });
    // UseInternalPG 0 means an external generator. Only then is alternate sweep turned off, and in
    // Fast Mode the sweep time is fixed at the value read after auto is off, plus 0.1 s.
    const bool external = settings.state.UseInternalPG == 0;
    if (external) frame.runStep([&] { current(ch, *app).setAlternateSweep(false); });
    if (external && settings.modeChecked) {
        frame.runStep([&] { current(ch, *app).setAutoSweepTime(false); });
        double sweepTime = 0.0;
        frame.runStep([&] { sweepTime = current(ch, *app).sweepTime(); });
        frame.runStep([&] { current(ch, *app).setSweepTime(sweepTime + kFastModeExtraSweepTime); });
    }
    ch.reset();
    frame.runStep([&] {
        if (measurement == nullptr) {
            throw InstrumentError(kOwnCheckError, "The analyzer gave no active measurement.");
        }
        measurement->activate();
    });

    std::string catalog;
    frame.runStep([&] { catalog = sendCommand(*app, "CALC32:PAR:CAT?"); });
    // An existing PIP_MEAS is selected and given the new parameter. Otherwise it is defined, after
    // the source port is set when enabled; srcPortIndex 0 is sent as port 1.
    if (catalog.find("PIP_MEAS") != std::string::npos) {
        frame.runStep([&] { sendCommand(*app, "CALC32:PAR:SEL 'PIP_MEAS'"); });
        frame.runStep([&] { sendCommand(*app, "CALC32:PAR:MOD " + settings.param); });
    } else {
        if (settings.srcPortEnabled) {
            frame.runStep([&] {
                sendCommand(*app, "SENS32:SWE:SRCP " + std::to_string(settings.srcPortIndex + 1));
            });
        }
        frame.runStep([&] { sendCommand(*app, "CALC32:PAR:DEF 'PIP_MEAS'," + settings.param); });
        frame.runStep([&] { sendCommand(*app, "CALC32:PAR:SEL 'PIP_MEAS'"); });
    }
    frame.runStep([&] { sendCommand(*app, correctionOn ? "SENS32:CORR ON" : "SENS32:CORR OFF"); });
    frame.runStep([&] { sendCommand(*app, "SENS32:SWE:MODE CONT"); });
}

std::optional<ProfileData> readProfileData(SweepFrame& frame, std::int64_t points) {
    frame.runStep([&] { sendCommand(frame.application(), "CALC32:PAR:SEL 'PIP_MEAS'"); });
    std::optional<std::string> reply;
    frame.runStep([&] { reply = sendCommand(frame.application(), "CALC32:DATA? SDATA"); });
    // reply stays empty when the query step was skipped or threw, so nothing is parsed.
    if (!reply) return std::nullopt;
    std::optional<ProfileData> data;
    frame.runStep([&] { data = parseSdataReply(*reply, points); });
    return data;
}

void deletePipMeasurement(SweepFrame& frame) {
    frame.runStep([&] { sendCommand(frame.application(), "CALC32:PAR:DEL 'PIP_MEAS'"); });
}

}  // namespace zp
