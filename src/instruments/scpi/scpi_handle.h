#pragma once
// The part every SCPI handle shares: it carries its channel and name into the map's templates,
// sends one message per operation and traces the call as the in-process analyzer does, with the
// message under it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instruments/analyzer_automation.h"
#include "instruments/instrument_error.h"
#include "instruments/scpi/analyzer_map.h"
#include "instruments/scpi/scpi_reply.h"
#include "instruments/scpi/scpi_session.h"
#include "instruments/trace_text.h"

namespace zp {

// How a reply part becomes the value an operation returns, and which reply kinds can give it.
template <class T>
struct ReplyType;
template <>
struct ReplyType<double> {
    static constexpr std::string_view what = "a number";
    static bool takes(ReplyKind k) { return k == ReplyKind::Number || k == ReplyKind::Integer; }
    static std::optional<double> read(ReplyKind, std::string_view t) { return readNumber(t); }
};
template <>
struct ReplyType<int> {
    static constexpr std::string_view what = "a whole number";
    static bool takes(ReplyKind k) { return k == ReplyKind::Integer; }
    static std::optional<int> read(ReplyKind, std::string_view t) { return readInteger(t); }
};
template <>
struct ReplyType<bool> {
    static constexpr std::string_view what = "a boolean";
    static bool takes(ReplyKind k) { return k == ReplyKind::Boolean; }
    static std::optional<bool> read(ReplyKind, std::string_view t) { return readBoolean(t); }
};
template <>
struct ReplyType<std::string> {
    static constexpr std::string_view what = "a text";
    static bool takes(ReplyKind k) { return k == ReplyKind::Text || k == ReplyKind::Quoted; }
    static std::optional<std::string> read(ReplyKind k, std::string_view t) {
        return k == ReplyKind::Quoted ? readQuoted(t) : std::optional<std::string>(t);
    }
};
template <>
struct ReplyType<std::vector<std::string>> {
    static constexpr std::string_view what = "a list";
    static bool takes(ReplyKind k) { return k == ReplyKind::List; }
    static std::optional<std::vector<std::string>> read(ReplyKind, std::string_view t) {
        return readList(t);
    }
};

class ScpiHandle {
  protected:
    ScpiHandle(std::shared_ptr<ScpiSession> session, std::string kind, MapKeys keys);

    // An operation that only reaches a sub-object: nothing is sent, the call is traced.
    void reach(std::string_view operation);
    void command(std::string_view operation, const std::string& traceArgs,
                 const std::vector<MapArgument>& args);
    // `showReply` false for queries that locate a sub-object: their trace line has no reply.
    template <class T>
    T query(std::string_view operation, const std::string& traceArgs = "",
            const std::vector<MapArgument>& args = {}, bool showReply = true) {
        const auto lock = session_->lockCall();
        ScpiExchange exchange;
        try {
            const MapEntry& entry = entryFor(operation, ReplyType<T>::takes, ReplyType<T>::what);
            const auto part = session_->send(expand(entry, args), exchange);
            std::optional<T> value;
            if (part) value = ReplyType<T>::read(entry.reply, *part);
            if (!value) unreadable(operation, ReplyType<T>::what, exchange);
            traceCall(operation, traceArgs, showReply ? trace_text::of(*value) : "", exchange);
            return *value;
        } catch (const InstrumentError& e) {
            traceFailure(operation, traceArgs, e, exchange);
            throw;
        }
    }
    // Sends a text of its own (the command parser's, the identify query) and returns the reply
    // part; the caller traces the call.
    std::optional<std::string> sendText(const std::string& text, ScpiExchange& exchange);

    const MapEntry& entryFor(std::string_view operation, bool (*takes)(ReplyKind),
                             std::string_view what) const;
    std::string expand(const MapEntry& entry, const std::vector<MapArgument>& args) const;
    [[noreturn]] void unreadable(std::string_view operation, std::string_view what,
                                 const ScpiExchange& exchange) const;
    void traceCall(std::string_view operation, const std::string& traceArgs,
                   const std::string& reply, const ScpiExchange& exchange) const;
    void traceFailure(std::string_view operation, const std::string& traceArgs,
                      const std::exception& e, const ScpiExchange& exchange) const;

    std::shared_ptr<ScpiSession> session_;
    std::string kind_;
    std::string object_;  // as traced: "Channel[1]", "PathElement[1:IFGateA]"
    MapKeys keys_;
};

}  // namespace zp
