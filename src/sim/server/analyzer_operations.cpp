/*
 * Turns named operations of the form "Kind.operation", each with text arguments, into calls on the
 * simulated automation objects, and formats the results as analyzer reply text. The table is
 * looked up through findOperation. Each entry decodes its arguments through OperationCall's
 * accessors, which refuse bad text with analyzer error codes. Each entry reaches the state through
 * the same handles as direct callers, so locking, fault injection and tracing apply to these calls
 * as well. Operations without a result answer kNoReply. The replyText overloads write numbers,
 * flags, quoted strings and string lists.
 */
#include "sim/server/analyzer_operations.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "sim/analyzer/sim_errors.h"
#include "sim/analyzer/sim_handles.h"
#include "sim/scpi_syntax.h"

namespace zp::sim {

namespace {

using C = const OperationCall&;
using R = OperationReply;
constexpr std::nullopt_t kNoReply = std::nullopt;

// An empty argument counts as missing. A parse failure is rethrown as an analyzer error carrying
// the parser's own code.
template <class T>
T readOrRefuse(const std::string& text, T (*read)(std::string_view)) {
    if (text.empty()) throw analyzerError(kMissingParameter);
    try {
        return read(text);
    } catch (const ScpiFailure& failure) {
        throw analyzerError(failure.error);
    }
}

// One leading '+' is accepted. For example, "+12" gives 12, while "12x" and a lone "+" give a type
// error. A number too large for an int, such as "99999999999", parses completely but overflows,
// and gives out-of-range.
int wholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size()) throw ScpiFailure{kDataTypeError};
    if (ec != std::errc{}) throw ScpiFailure{kDataOutOfRange};
    return value;
}

// The number is read with no unit allowed.
double plainNumber(std::string_view text) {
    return parseNumber(text, ScpiUnit::none);
}

// These helpers build a fresh channel handle on each call and ask it for the sub-object, so
// nothing is cached between operations.
std::unique_ptr<IfConfiguration> ifc(C c) {
    return c.channelObject()->ifConfiguration();
}
std::unique_ptr<InternalPulseGenerator> pulse(C c) {
    return c.channelObject()->pulseGenerator();
}
std::unique_ptr<SignalProcessingModule> spm(C c) {
    return c.channelObject()->signalProcessingModule();
}
std::unique_ptr<PathElement> element(C c) {
    // A path element is addressed by the call's name, not by one of its arguments.
    return c.channelObject()->pathConfiguration()->element(c.name);
}
std::unique_ptr<Measurement> measurement(C c) {
    // The measurement handle is built straight from the call's channel and name. Whether they
    // exist is checked by the handle's own operations.
    return makeSimMeasurement(c.state, c.channel, c.name);
}

const std::map<std::string_view, Operation>& operations() {
    // This is a function-local static, so the table is built once, on first use. Each entry that
    // returns nothing uses a comma expression: it makes the call, then yields kNoReply.
    static const std::map<std::string_view, Operation> table = {
        // Application and its small companions.
        {"Application.currentChannel",
         [](C c) -> R { return replyText(c.app.currentChannel()->channelNumber()); }},
        {"Application.setUpdateSwitch",
         [](C c) -> R { return c.app.setUpdateSwitch(c.boolean(0)), kNoReply; }},
        {"Application.setBusSwitch",
         [](C c) -> R { return c.app.setBusSwitch(c.boolean(0)), kNoReply; }},
        {"Application.modelText", [](C c) -> R { return replyText(c.app.modelText()); }},
        {"Application.optionText", [](C c) -> R { return replyText(c.app.optionText()); }},
        {"Application.activeMeasurement",
         [](C c) -> R {
             // The reply is the channel number, then the name in quotes, for example
             // 1,"CH1_S11_1".
             const auto [channel, name] = simMeasurementKeys(*c.app.activeMeasurement());
             return replyText(channel) + "," + replyText(name);
         }},
        {"Application.setTriggerSource",
         [](C c) -> R { return c.app.setTriggerSource(c.integer(0)), kNoReply; }},
        {"Application.setTriggerMode",
         [](C c) -> R { return c.app.setTriggerMode(c.integer(0)), kNoReply; }},
        {"Application.acquirePoint",
         [](C c) -> R { return c.app.acquirePoint(c.boolean(0), c.boolean(1)), kNoReply; }},
        {"Caps.portCount", [](C c) -> R { return replyText(c.app.hardwareInfo()->portCount()); }},
        {"Caps.sourceCount",
         [](C c) -> R { return replyText(c.app.hardwareInfo()->sourceCount()); }},
        {"Caps.hardwareValue",
         [](C c) -> R { return replyText(c.app.hardwareInfo()->hardwareValue()); }},
        {"Caps.minFrequency",
         [](C c) -> R { return replyText(c.app.hardwareInfo()->minFrequency()); }},
        {"Caps.maxFrequency",
         [](C c) -> R { return replyText(c.app.hardwareInfo()->maxFrequency()); }},
        {"MessageArea.setText",
         [](C c) -> R { return c.app.messageArea()->setText(c.text(0)), kNoReply; }},
        {"Channels.count", [](C c) -> R { return replyText(c.app.channels()->count()); }},
        {"Channels.item",
         [](C c) -> R { return replyText(c.app.channels()->item(c.integer(0))->channelNumber()); }},
        {"Measurement.correctionOn",
         [](C c) -> R { return replyText(measurement(c)->correctionOn()); }},
        {"Measurement.correctionType",
         [](C c) -> R { return replyText(measurement(c)->correctionType()); }},
        {"Measurement.activate", [](C c) -> R { return measurement(c)->activate(), kNoReply; }},
        // Channel.
        {"Channel.channelNumber",
         [](C c) -> R { return replyText(c.channelObject()->channelNumber()); }},
        {"Channel.beginChannelSetup",
         [](C c) -> R { return c.channelObject()->beginChannelSetup(c.boolean(0)), kNoReply; }},
        {"Channel.endChannelSetup",
         [](C c) -> R { return c.channelObject()->endChannelSetup(), kNoReply; }},
        {"Channel.setIfBandwidth",
         [](C c) -> R { return c.channelObject()->setIfBandwidth(c.number(0)), kNoReply; }},
        {"Channel.setFrequencyOffsetState",
         [](C c) -> R {
             return c.channelObject()->setFrequencyOffsetState(c.integer(0)), kNoReply;
         }},
        {"Channel.setFrequencyOffsetFrequency",
         [](C c) -> R {
             return c.channelObject()->setFrequencyOffsetFrequency(c.number(0)), kNoReply;
         }},
        {"Channel.getSupportedALCModes",
         [](C c) -> R { return replyText(c.channelObject()->getSupportedALCModes(c.integer(0))); }},
        {"Channel.setALCLevelingMode",
         [](C c) -> R {
             return c.channelObject()->setALCLevelingMode(c.integer(0), c.integer(1)), kNoReply;
         }},
        {"Channel.copyToChannel",
         [](C c) -> R { return c.channelObject()->copyToChannel(c.integer(0)), kNoReply; }},
        {"Channel.singleSweep",
         [](C c) -> R { return c.channelObject()->singleSweep(c.boolean(0)), kNoReply; }},
        {"Channel.setSweepType",
         [](C c) -> R { return c.channelObject()->setSweepType(c.integer(0)), kNoReply; }},
        {"Channel.setCwFrequency",
         [](C c) -> R { return c.channelObject()->setCwFrequency(c.number(0)), kNoReply; }},
        {"Channel.setNumberOfPoints",
         [](C c) -> R { return c.channelObject()->setNumberOfPoints(c.integer(0)), kNoReply; }},
        {"Channel.setAlternateSweep",
         [](C c) -> R { return c.channelObject()->setAlternateSweep(c.boolean(0)), kNoReply; }},
        {"Channel.setAutoSweepTime",
         [](C c) -> R { return c.channelObject()->setAutoSweepTime(c.boolean(0)), kNoReply; }},
        {"Channel.sweepTime", [](C c) -> R { return replyText(c.channelObject()->sweepTime()); }},
        {"Channel.setSweepTime",
         [](C c) -> R { return c.channelObject()->setSweepTime(c.number(0)), kNoReply; }},
        // The channel's sub-objects.
        {"IFConfiguration.setReceiverSwitch",
         [](C c) -> R { return ifc(c)->setReceiverSwitch(c.text(0), c.boolean(1)), kNoReply; }},
        {"IFConfiguration.setReceiverGain",
         [](C c) -> R { return ifc(c)->setReceiverGain(c.text(0), c.integer(1)), kNoReply; }},
        {"IFConfiguration.setIfSwitchA",
         [](C c) -> R { return ifc(c)->setIfSwitchA(c.boolean(0)), kNoReply; }},
        {"IFConfiguration.setIfSwitchB",
         [](C c) -> R { return ifc(c)->setIfSwitchB(c.boolean(0)), kNoReply; }},
        {"IFConfiguration.setInternalGateSwitch",
         [](C c) -> R { return ifc(c)->setInternalGateSwitch(c.boolean(0)), kNoReply; }},
        {"IFConfiguration.setIfTimeA",
         [](C c) -> R { return ifc(c)->setIfTimeA(c.number(0)), kNoReply; }},
        {"IFConfiguration.setIfCountB",
         [](C c) -> R { return ifc(c)->setIfCountB(c.integer(0)), kNoReply; }},
        {"IFConfiguration.setNarrowbandSwitch",
         [](C c) -> R { return ifc(c)->setNarrowbandSwitch(c.integer(0)), kNoReply; }},
        {"IFConfiguration.setNarrowbandValue",
         [](C c) -> R { return ifc(c)->setNarrowbandValue(c.number(0)), kNoReply; }},
        {"PathConfiguration.elementNames",
         [](C c) -> R {
             return replyText(c.channelObject()->pathConfiguration()->elementNames());
         }},
        {"PathConfiguration.element",
         [](C c) -> R {
             // The element is only looked up and then discarded, so this operation has an effect
             // only through that lookup's own checks, and it sends no reply.
             return c.channelObject()->pathConfiguration()->element(c.text(0)), kNoReply;
         }},
        {"PathElement.setValue",
         [](C c) -> R { return element(c)->setValue(c.text(0)), kNoReply; }},
        {"PathElement.value", [](C c) -> R { return replyText(element(c)->value()); }},
        {"PulseGenerator.setPeriod",
         [](C c) -> R { return pulse(c)->setPeriod(c.number(0)), kNoReply; }},
        {"PulseGenerator.period", [](C c) -> R { return replyText(pulse(c)->period()); }},
        {"PulseGenerator.setWidth",
         [](C c) -> R { return pulse(c)->setWidth(c.integer(0), c.number(1)), kNoReply; }},
        {"PulseGenerator.width", [](C c) -> R { return replyText(pulse(c)->width(c.integer(0))); }},
        {"PulseGenerator.setDelay",
         [](C c) -> R { return pulse(c)->setDelay(c.integer(0), c.number(1)), kNoReply; }},
        {"PulseGenerator.delay", [](C c) -> R { return replyText(pulse(c)->delay(c.integer(0))); }},
        {"PulseGenerator.setState",
         [](C c) -> R { return pulse(c)->setState(c.integer(0), c.boolean(1)), kNoReply; }},
        {"PulseGenerator.state", [](C c) -> R { return replyText(pulse(c)->state(c.integer(0))); }},
        {"PulseGenerator.setDelayStep",
         [](C c) -> R { return pulse(c)->setDelayStep(c.integer(0), c.number(1)), kNoReply; }},
        {"PulseGenerator.delayStep",
         [](C c) -> R { return replyText(pulse(c)->delayStep(c.integer(0))); }},
        {"SignalProcessingModuleFour.setFilterType",
         [](C c) -> R { return spm(c)->setFilterType(c.text(0)), kNoReply; }},
        {"SignalProcessingModuleFour.setFilterParameter",
         [](C c) -> R { return spm(c)->setFilterParameter(c.text(0), c.number(1)), kNoReply; }},
        {"SignalProcessingModuleFour.setProcessingSwitch",
         [](C c) -> R { return spm(c)->setProcessingSwitch(c.integer(0)), kNoReply; }},
        {"SignalProcessingModuleFour.setProcessingRate",
         [](C c) -> R { return spm(c)->setProcessingRate(c.number(0)), kNoReply; }},
        {"SignalProcessingModuleFour.setCoefficientsA",
         [](C c) -> R { return spm(c)->setCoefficientsA(c.integers(0)), kNoReply; }},
        {"SignalProcessingModuleFour.setCoefficientsB",
         [](C c) -> R { return spm(c)->setCoefficientsB(c.integers(0)), kNoReply; }},
        {"SignalProcessingModuleFour.state", [](C c) -> R { return replyText(spm(c)->state()); }},
    };
    return table;
}

std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Each quote is doubled. For example, a"b becomes "a""b" once wrapped.
        out += ch;
        if (ch == '"') out += '"';
    }
    return out + "\"";
}

}  // namespace

std::unique_ptr<Channel> OperationCall::channelObject() const {
    // A new channel handle is made for every use, so it always reflects the current state.
    return makeSimChannel(state, channel);
}

double OperationCall::number(std::size_t i) const {
    return readOrRefuse<double>(text(i), plainNumber);
}

int OperationCall::integer(std::size_t i) const {
    return readOrRefuse<int>(text(i), wholeNumber);
}

bool OperationCall::boolean(std::size_t i) const {
    return readOrRefuse<bool>(text(i), parseBoolean);
}

const std::string& OperationCall::text(std::size_t i) const {
    // An argument index past the end is reported as a missing parameter, the same as an empty
    // argument.
    if (i >= arguments.size()) throw analyzerError(kMissingParameter);
    return arguments[i];
}

// The list text is split at commas and spaces around each item are trimmed. For example, "1, 2 ,3"
// gives 1, 2 and 3, and an empty item such as "1,,2" is a missing parameter. An empty list text
// yields no values.
std::vector<std::int32_t> OperationCall::integers(std::size_t i) const {
    std::vector<std::int32_t> values;
    const std::string_view list = text(i);
    for (std::size_t at = 0; at < list.size();) {
        // When there is no further comma, find returns npos and the min turns it into the end of
        // the list, so the last item runs to the end.
        const std::size_t comma = std::min(list.find(',', at), list.size());
        std::string_view item = list.substr(at, comma - at);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        values.push_back(readOrRefuse<int>(std::string(item), wholeNumber));
        at = comma + 1;
        if (comma + 1 == list.size()) throw analyzerError(kMissingParameter);  // "1,2,"
    }
    return values;
}

Operation findOperation(std::string_view operation) {
    const auto& table = operations();
    const auto it = table.find(operation);
    // An unknown name gives an empty Operation, so the caller has to test the result before
    // calling it.
    return it == table.end() ? nullptr : it->second;
}

std::string replyText(double value) {
    // Infinities map to this value as well, since any non-finite value takes this branch.
    if (!std::isfinite(value)) return "9.91E+37";  // the analyzer's "not a number"
    char text[32];
    // The plain to_chars overload writes the shortest text that reads back the same value. For
    // example, 0.5 becomes "0.5" and 1e-06 becomes "1E-06" after the loop below.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    std::string out(text, end);
    for (char& ch : out) {
        if (ch == 'e') ch = 'E';
    }
    return out;
}

std::string replyText(int value) {
    return std::to_string(value);
}

std::string replyText(bool value) {
    return value ? "1" : "0";
}

std::string replyText(const std::string& value) {
    return quotedText(value);
}

std::string replyText(const std::vector<std::string>& values) {
    // The quoted strings are joined with commas. An empty vector gives an empty reply.
    std::string out;
    for (const std::string& value : values) {
        if (!out.empty()) out += ',';
        out += quotedText(value);
    }
    return out;
}

}  // namespace zp::sim
