/*
 * Sends one message per call over the analyzer link, with the error query appended, and reads back
 * a single line. That line is split into the reply part and the error entry, and a nonzero error
 * becomes an InstrumentError. The ScpiExchange passed by the handle records what was sent and
 * read, or the link's failure, so the handle can trace it after the call has succeeded or failed.
 */
#include "instruments/scpi/scpi_session.h"

#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "instruments/scpi/scpi_reply.h"

namespace zp {

// Writes nothing when no message was sent, for example after reach or when the map lookup failed
// before sending.
void ScpiExchange::trace(IoTrace* trace) const {
    if (trace == nullptr || sent.empty()) return;
    if (reply) {
        trace->scpiMessage(sent, *reply);
    } else {
        trace->scpiFailure(sent, failure);
    }
}

// Uses the map's System.errorQuery text when the map has one; otherwise it uses "SYST:ERR?".
ScpiSession::ScpiSession(std::unique_ptr<AnalyzerLink> link, std::shared_ptr<const AnalyzerMap> map,
                         IoTrace* trace)
    : link_(std::move(link)), map_(std::move(map)), trace_(trace) {
    const MapEntry* entry = map_->find("System.errorQuery");
    errorQuery_ = entry ? entry->scpi : "SYST:ERR?";
}

std::optional<std::string> ScpiSession::send(const std::string& message, ScpiExchange& exchange) {
    // For "FREQ?" this sends "FREQ?;:SYST:ERR?", so the one reply line ends with the error entry.
    exchange.sent = message + ";:" + errorQuery_;
    {
        // mutex_ guards only the write and read pair; parsing happens after the lock is released.
        std::lock_guard lock(mutex_);
        try {
            link_->write(exchange.sent);
            exchange.reply = link_->readLine();
        } catch (const InstrumentError& e) {
            // reply stays empty here, so the exchange is traced as a failure with this
            // description.
            exchange.failure = e.description();
            throw;
        }
    }
    // Dereferencing is safe because readLine returned a value if no exception was thrown.
    const auto reply = splitReply(*exchange.reply);
    if (!reply) {
        throw InstrumentError(kOwnCheckError,
                              "the analyzer's reply does not end in an error entry"
                              " (<number>,\"<text>\"): " +
                                  IoTrace::quote(*exchange.reply));
    }
    // An analyzer error such as -113 is thrown with the analyzer's own number and its description
    // "-113 <text>".
    if (reply->number() != 0) throw InstrumentError(reply->number(), reply->description());
    return reply->value;
}

}  // namespace zp
