/*
 * Shared base for every SCPI handle: each operation looks up the map entry "<kind>.<operation>",
 * checks that its reply kind suits the call, expands it with the handle's channel and name plus
 * the call's arguments, and sends it through the shared session. Each public step takes the
 * session's call lock first, so the traced call line and the SCPI line under it stay adjacent.
 * Errors from the map, the link or the analyzer all arrive as InstrumentError; they are traced as
 * failures and rethrown. Nothing is sent by reach; sendText skips the map and leaves tracing to
 * its caller.
 */
#include "instruments/scpi/scpi_handle.h"

#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"

namespace zp {

namespace {

// Builds the traced object name. Kind "Channel" with channel 1 and no name gives "Channel[1]", and
// "PathElement" with 1 and "IFGateA" gives "PathElement[1:IFGateA]". A zero channel gives the bare
// kind, even when a name is set.
std::string objectText(const std::string& kind, const MapKeys& keys) {
    if (keys.channel == 0) return kind;
    std::string text = kind + "[" + std::to_string(keys.channel);
    if (!keys.name.empty()) text += ":" + keys.name;
    return text + "]";
}

}  // namespace

// object_ is built from kind_ and the not-yet-moved keys, which works because the header declares
// kind_ before object_ and keys_ after it; reordering those members would break the trace name.
ScpiHandle::ScpiHandle(std::shared_ptr<ScpiSession> session, std::string kind, MapKeys keys)
    : session_(std::move(session)),
      kind_(std::move(kind)),
      object_(objectText(kind_, keys)),
      keys_(std::move(keys)) {}

// The exchange is empty, so ScpiExchange::trace writes nothing and only the call line appears.
void ScpiHandle::reach(std::string_view operation) {
    const auto lock = session_->lockCall();
    traceCall(operation, "", "", {});
}

// Only a map entry of the Command kind is accepted, so a query entry used as a command fails
// before anything is sent.
void ScpiHandle::command(std::string_view operation, const std::string& traceArgs,
                         const std::vector<MapArgument>& args) {
    const auto lock = session_->lockCall();
    ScpiExchange exchange;
    try {
        const MapEntry& entry = entryFor(
            operation, [](ReplyKind k) { return k == ReplyKind::Command; }, "no reply");
        // A command's reply line should hold only the error entry; any reply part in front of it
        // counts as an unreadable reply.
        if (session_->send(expand(entry, args), exchange)) {
            unreadable(operation, "only an error entry", exchange);
        }
        traceCall(operation, traceArgs, "", exchange);
    } catch (const InstrumentError& e) {
        traceFailure(operation, traceArgs, e, exchange);
        throw;
    }
}

// Takes no lock and looks up no map entry; the caller must hold lockCall and trace the exchange
// itself.
std::optional<std::string> ScpiHandle::sendText(const std::string& text, ScpiExchange& exchange) {
    return session_->send(text, exchange);
}

// A mismatch names the map file and line of the entry and what the call needs, for example "a
// whole number" for an int query against a Number entry.
const MapEntry& ScpiHandle::entryFor(std::string_view operation, bool (*takes)(ReplyKind),
                                     std::string_view what) const {
    const std::string name = kind_ + "." + std::string(operation);
    const MapEntry& entry = session_->map().require(name);
    if (!takes(entry.reply)) {
        throw InstrumentError(kOwnCheckError, "the analyzer map reads " + name + " as " +
                                                  std::string(replyKindName(entry.reply)) + " (" +
                                                  entry.file + ":" + std::to_string(entry.line) +
                                                  "); the program needs " + std::string(what));
    }
    return entry;
}

// Turns MapError into InstrumentError so that every failure reaches the callers' single catch
// clause and gets traced.
std::string ScpiHandle::expand(const MapEntry& entry, const std::vector<MapArgument>& args) const {
    try {
        return AnalyzerMap::expand(entry, keys_, args);
    } catch (const MapError& e) {
        throw InstrumentError(kOwnCheckError, e.what());
    }
}

// When the link failed there is no reply, and the quoted text is empty.
void ScpiHandle::unreadable(std::string_view operation, std::string_view what,
                            const ScpiExchange& exchange) const {
    throw InstrumentError(kOwnCheckError, "the reply to " + kind_ + "." + std::string(operation) +
                                              " does not read as " + std::string(what) + ": " +
                                              IoTrace::quote(exchange.reply.value_or("")));
}

// Writes the call line first and the SCPI message under it; with no trace attached it does
// nothing.
void ScpiHandle::traceCall(std::string_view operation, const std::string& traceArgs,
                           const std::string& reply, const ScpiExchange& exchange) const {
    IoTrace* trace = session_->trace();
    if (trace == nullptr) return;
    trace->analyzerCall(object_, operation, traceArgs, reply);
    exchange.trace(trace);
}

// Uses an InstrumentError's description when it has one and falls back to what() for other
// exceptions.
void ScpiHandle::traceFailure(std::string_view operation, const std::string& traceArgs,
                              const std::exception& e, const ScpiExchange& exchange) const {
    IoTrace* trace = session_->trace();
    if (trace == nullptr) return;
    const auto* error = dynamic_cast<const InstrumentError*>(&e);
    trace->analyzerError(object_, operation, traceArgs, error ? error->description() : e.what());
    exchange.trace(trace);
}

}  // namespace zp
