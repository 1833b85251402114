/*
 * Splits each program message into units, matches every unit against the analyzer map, and runs it
 * by one of three paths: a mapped operation, the session's own error query, or the analyzer's
 * command parser. Query replies are joined with ';' and ended with one line feed. Every failure
 * becomes an error entry on a bounded queue kept per session, which System.errorQuery pops oldest
 * first.
 */
#include "sim/server/analyzer_session.h"

#include "sim/analyzer/sim_handles.h"
#include "sim/server/analyzer_operations.h"
#include "sim/server/program_units.h"

namespace zp::sim {

namespace {

constexpr std::string_view kErrorQuery = "System.errorQuery";

}  // namespace

AnalyzerSession::AnalyzerSession(SimAnalyzerState& state, const MapMatcher& matcher)
    : state_(state), matcher_(matcher), app_(makeSimApplication(state)) {}

std::optional<std::string> AnalyzerSession::handle(std::string_view message) {
    std::optional<std::string> reply;
    // A unit that is a command, or that fails, adds nothing, so "A?;B;C?" with both queries
    // succeeding gives "a;c\n".
    for (const std::string_view unit : programUnits(message)) {
        std::optional<std::string> part = run(unit);
        if (!part) continue;
        if (reply) {
            *reply += ';';
            *reply += *part;
        } else {
            reply = std::move(part);
        }
    }
    if (reply) *reply += '\n';
    return reply;
}

std::optional<std::string> AnalyzerSession::run(std::string_view unit) {
    try {
        const UnitMatch match = matcher_.match(unit);
        // The error query is answered here because the queue belongs to the session, not to the
        // simulated analyzer.
        if (match.entry != nullptr && match.entry->operation == kErrorQuery) return pop();
        if (const Operation operation =
                match.entry != nullptr ? findOperation(match.entry->operation) : nullptr) {
            return operation({state_, *app_, match.channel, match.name, match.arguments});
        }
        std::string reply = app_->commandParser()->parse(std::string(unit));
        // One trailing line feed is dropped so that handle adds exactly one after joining the
        // replies.
        if (!reply.empty() && reply.back() == '\n') reply.pop_back();
        if (!reply.empty()) return reply;
    } catch (const InstrumentError& e) {
        push(errorEntryOf(e));
    } catch (const std::exception& e) {
        // Nothing the analyzer's own checks let through should land here; say what it was.
        push(errorEntryOf(InstrumentError(-300, std::string("-300 ") + e.what())));
    }
    return std::nullopt;
}

void AnalyzerSession::push(std::string entry) {
    // A full queue keeps its size: its last entry is overwritten with the overflow entry, and
    // later errors are lost until the client pops one.
    if (errors_.size() >= kQueueSize) {
        errors_.back() = errorEntryOf(kQueueOverflow);
        return;
    }
    errors_.push_back(std::move(entry));
}

std::string AnalyzerSession::pop() {
    // An empty queue answers with the "No error" entry rather than nothing.
    if (errors_.empty()) return "+0,\"No error\"";
    std::string entry = std::move(errors_.front());
    errors_.pop_front();
    return entry;
}

}  // namespace zp::sim
