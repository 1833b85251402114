/*
 * Holds one session (link, map and trace) and gives every connectAnalyzer caller a new application
 * object on that same session. The first connection that gets an answer also queries the
 * analyzer's identity, and location reports that identity afterwards. identity_ is read and
 * written only under mutex_, because connections and location calls may come from different
 * threads.
 */
#include "instruments/scpi/scpi_analyzer_source.h"

#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "instruments/scpi/scpi_analyzer.h"

namespace zp {

ScpiAnalyzerSource::ScpiAnalyzerSource(std::string resource, std::unique_ptr<AnalyzerLink> link,
                                       std::shared_ptr<const AnalyzerMap> map, IoTrace* trace)
    : resource_(std::move(resource)),
      session_(std::make_shared<ScpiSession>(std::move(link), std::move(map), trace)) {}

std::unique_ptr<AnalyzerApplication> ScpiAnalyzerSource::connectAnalyzer() {
    // The lock is held through the whole query, so simultaneous first connections send it only
    // once. A failed or empty reply leaves identity_ empty, and the next connection asks again.
    std::lock_guard lock(mutex_);
    if (identity_.empty()) {
        // Not a call of the object model: traced as its SCPI line alone.
        const MapEntry* entry = session_->map().find("System.identify");
        // The session's call lock is held across the send. The exchange is traced on both paths,
        // before the rethrow as well.
        const auto call = session_->lockCall();
        ScpiExchange exchange;
        try {
            const auto reply = session_->send(entry ? entry->scpi : "*IDN?", exchange);
            identity_ = identityText(reply.value_or(""));
        } catch (const InstrumentError&) {
            exchange.trace(session_->trace());
            throw;
        }
        exchange.trace(session_->trace());
    }
    return makeScpiApplication(session_);
}

std::string ScpiAnalyzerSource::describe() const {
    return "analyzer " + resource_ + " (map " + session_->map().file() + ")";
}

std::string ScpiAnalyzerSource::location() const {
    std::lock_guard lock(mutex_);
    return identity_.empty() ? resource_ : resource_ + " (" + identity_ + ")";
}

std::string identityText(const std::string& reply) {
    const std::size_t first = reply.find(',');
    if (first == std::string::npos) return reply;
    const std::size_t second = reply.find(',', first + 1);
    // "Maker,Model,Serial,Rev" gives "Maker Model". With exactly two fields, "Maker,Model", the
    // npos length takes the rest, giving "Maker Model" too.
    return reply.substr(0, first) + " " +
           reply.substr(first + 1, second == std::string::npos ? second : second - first - 1);
}

}  // namespace zp
