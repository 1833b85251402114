#pragma once
// What each operation of an analyzer map does on the simulated analyzer: the call on its
// automation objects, with the handles made from the unit's channel and name, and the reply.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instruments/analyzer_automation.h"
#include "sim/analyzer/sim_analyzer_state.h"

namespace zp::sim {

// One unit read back from a program message.
struct OperationCall {
    SimAnalyzerState& state;
    AnalyzerApplication& app;
    int channel = 0;
    const std::string& name;
    const std::vector<std::string>& arguments;

    std::unique_ptr<Channel> channelObject() const;
    // The arguments as the operation takes them; a missing or unreadable one throws the
    // analyzer's error (-109, -104 ...) as InstrumentError.
    double number(std::size_t i) const;
    int integer(std::size_t i) const;
    bool boolean(std::size_t i) const;
    const std::string& text(std::size_t i) const;
    std::vector<std::int32_t> integers(std::size_t i) const;
};

// The reply part of a query, nothing for a command.
using OperationReply = std::optional<std::string>;
using Operation = OperationReply (*)(const OperationCall&);

// nullptr for an operation the served analyzer does not carry out itself (System.identify goes
// to the command parser, System.errorQuery is the session's).
Operation findOperation(std::string_view operation);

// How the served analyzer writes replies: numbers in the shortest text that reads back as the
// same value with an upper-case exponent, booleans 1 and 0, texts quoted with a doubled quote
// inside, lists of texts as quoted items separated by commas.
std::string replyText(double value);
std::string replyText(int value);
std::string replyText(bool value);
std::string replyText(const std::string& value);
std::string replyText(const std::vector<std::string>& values);

}  // namespace zp::sim
