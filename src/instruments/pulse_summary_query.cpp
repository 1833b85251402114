#include "instruments/pulse_summary_query.h"

#include <exception>
#include <memory>

#include "instruments/analyzer_connection.h"
#include "instruments/instrument_error.h"

namespace zp {

namespace {

template <class T>
std::unique_ptr<T> required(std::unique_ptr<T> object, const char* name) {
    if (!object)
        throw InstrumentError(kOwnCheckError, std::string("The channel has no ") + name + ".");
    return object;
}

}  // namespace

PulseSummaryQuery queryPulseSummary(Bench& bench) {
    PulseSummaryReading r;
    try {
        std::unique_ptr<AnalyzerApplication> app = openAnalyzer(bench);
        std::unique_ptr<Channel> channel = required(app->currentChannel(), "current channel");
        // The window has always fetched the IF configuration with the other two; it reads
        // nothing from it, but a channel that lacks it fails here as it always did.
        auto pulse = required(channel->pulseGenerator(), "pulse generator");
        auto processing = required(channel->signalProcessingModule(), "signal processing module");
        auto ifConfig = required(channel->ifConfiguration(), "IF configuration");
        r.period = pulse->period();
        for (int g = 1; g <= 4; ++g) {
            PulseOutputReading& out = r.outputs[static_cast<std::size_t>(g - 1)];
            out.on = pulse->state(g);
            out.delay = pulse->delay(g);
            out.width = pulse->width(g);
            out.delayStep = pulse->delayStep(g);
        }
        r.pulseMode = processing->state();
    } catch (const std::exception& e) {
        return {std::nullopt, e.what()};
    }
    return {r, std::nullopt};
}

}  // namespace zp
