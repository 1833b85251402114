// The application object and its small companions: channel collection, capabilities, message
// area, command parser and the active measurement.

#include <stdexcept>

#include "sim/analyzer/sim_handles.h"

namespace zp::sim {

namespace {

using trace_text::args;

// Every member runs through call, so each read takes the state's lock, checks the faults under the
// kind "Caps", and is written to the trace.
class SimCapsHandle final : public AnalyzerCaps, SimHandle {
  public:
    explicit SimCapsHandle(SimAnalyzerState& state) : SimHandle(state, "Caps") {}
    int portCount() override {
        return call("portCount", "", [&] { return state_.model().ports; });
    }
    int sourceCount() override {
        return call("sourceCount", "", [&] { return state_.model().sources; });
    }
    std::string hardwareValue() override {
        return call("hardwareValue", "", [&] { return state_.model().hardwareValue; });
    }
    double minFrequency() override {
        return call("minFrequency", "", [&] { return state_.model().minFrequency; });
    }
    double maxFrequency() override {
        return call("maxFrequency", "", [&] { return state_.model().maxFrequency; });
    }
};

class SimMessageAreaHandle final : public MessageArea, SimHandle {
  public:
    explicit SimMessageAreaHandle(SimAnalyzerState& state) : SimHandle(state, "MessageArea") {}
    void setText(const std::string& text) override {
        // The text is stored as given. The handle makes no checks of its own.
        call("setText", args(text), [&] { state_.messageText = text; });
    }
};

class SimCommandParserHandle final : public CommandParser, SimHandle {
  public:
    explicit SimCommandParserHandle(SimAnalyzerState& state) : SimHandle(state, "CommandParser") {}
    std::string parse(const std::string& command) override {
        // Parsing runs inside call, so a parse that throws an InstrumentError is traced as an
        // error and passed on.
        return call("parse", args(command), [&] { return state_.parse(command); });
    }
};

class SimMeasurementHandle final : public Measurement, SimHandle {
  public:
    // The object name has the form "Measurement[channel:name]". objectKind cuts it back to
    // "Measurement", so faults on "Measurement.correctionOn" hit every measurement.
    SimMeasurementHandle(SimAnalyzerState& state, int channel, std::string name)
        : SimHandle(state, objectName("Measurement", channel, name)),
          channel_(channel),
          name_(std::move(name)) {}

    bool correctionOn() override {
        return call("correctionOn", "", [&] {
            // This call only checks that the measurement exists, so a measurement that is gone
            // throws kSettingsConflict before the channel's correction flag is read. A channel
            // that is gone throws from channel() first.
            measurement();
            return state_.channel(channel_).correction;
        });
    }
    int correctionType() override {
        return call("correctionType", "", [&] { return measurement().correctionType; });
    }
    void activate() override {
        call("activate", "", [&] {
            measurement();
            // Activation changes only the channel's selected name. The current channel stays as it
            // was.
            state_.channel(channel_).selected = name_;
        });
    }

    // This reads the handle's own fields without the lock and without tracing, so reading keys
    // never touches the shared state.
    std::pair<int, std::string> keys() const { return {channel_, name_}; }

  private:
    // The lookup runs on every call instead of being cached, so the handle holds no pointer into
    // the state. A measurement removed after the handle was made is found missing at the next
    // call.
    SimMeasurement& measurement() {
        SimMeasurement* m = state_.channel(channel_).findMeasurement(name_);
        if (m == nullptr) throw analyzerError(kSettingsConflict);
        return *m;
    }
    int channel_;
    std::string name_;
};

class SimChannelsHandle final : public ChannelCollection, SimHandle {
  public:
    explicit SimChannelsHandle(SimAnalyzerState& state) : SimHandle(state, "Channels") {}
    int count() override {
        // The count comes from channelNumbers, so it matches the positions item accepts.
        return call("count", "", [&] { return static_cast<int>(state_.channelNumbers().size()); });
    }
    // Positions start at 1 and follow channelNumbers order. For example, with channels 1 and 3,
    // item(2) gives channel 3, and item(0) or item(3) throws kDataOutOfRange.
    std::unique_ptr<Channel> item(int oneBasedIndex) override {
        return call("item", args(oneBasedIndex), [&] {
            const auto numbers = state_.channelNumbers();
            if (oneBasedIndex < 1 || oneBasedIndex > static_cast<int>(numbers.size())) {
                throw analyzerError(kDataOutOfRange);
            }
            return makeSimChannel(state_, numbers[static_cast<std::size_t>(oneBasedIndex - 1)]);
        });
    }
};

class SimApplicationHandle final : public AnalyzerApplication, SimHandle {
  public:
    explicit SimApplicationHandle(SimAnalyzerState& state) : SimHandle(state, "Application") {}

    std::unique_ptr<Channel> currentChannel() override {
        return call("currentChannel", "",
                    [&] { return makeSimChannel(state_, state_.currentChannel()); });
    }
    // Sub-objects are created inside call, so each request for one is traced and can be failed by
    // a fault. Every sub-object shares the same state by reference.
    std::unique_ptr<ChannelCollection> channels() override {
        return call("channels", "", [&] { return std::make_unique<SimChannelsHandle>(state_); });
    }
    void setUpdateSwitch(bool on) override {
        call("setUpdateSwitch", args(on), [&] { state_.updateSwitch = on; });
    }
    void setBusSwitch(bool on) override {
        call("setBusSwitch", args(on), [&] { state_.busSwitch = on; });
    }
    std::unique_ptr<MessageArea> messageArea() override {
        return call("messageArea", "",
                    [&] { return std::make_unique<SimMessageAreaHandle>(state_); });
    }
    std::unique_ptr<CommandParser> commandParser() override {
        return call("commandParser", "",
                    [&] { return std::make_unique<SimCommandParserHandle>(state_); });
    }
    std::string modelText() override {
        return call("modelText", "", [&] { return state_.model().modelText; });
    }
    std::string optionText() override {
        return call("optionText", "", [&] { return state_.model().optionText; });
    }
    std::unique_ptr<AnalyzerCaps> hardwareInfo() override {
        return call("hardwareInfo", "", [&] { return std::make_unique<SimCapsHandle>(state_); });
    }
    std::unique_ptr<Measurement> activeMeasurement() override {
        return call("activeMeasurement", "", [&] {
            // channel() throws if the current channel no longer exists.
            const SimChannel& ch = state_.channel(state_.currentChannel());
            // Deleting the selected measurement leaves the channel's first one active, as long as
            // the channel has one (a sweep ends on channel 32 with its PIP_MEAS deleted).
            const std::string name = !ch.selected.empty()       ? ch.selected
                                     : !ch.measurements.empty() ? ch.measurements.front().name
                                                                : std::string();
            // With nothing selected and no measurements left, there is nothing to name, so the
            // call is refused.
            if (name.empty()) throw analyzerError(kSettingsConflict);
            return std::make_unique<SimMeasurementHandle>(state_, ch.number, name);
        });
    }
    void setTriggerSource(int source) override {
        call("setTriggerSource", args(source), [&] {
            // Values 0 to 3 are accepted, and any other value is refused before the state changes.
            if (source < 0 || source > 3) throw analyzerError(kDataOutOfRange);
            state_.triggerSource = source;
        });
    }
    void setTriggerMode(int mode) override {
        call("setTriggerMode", args(mode), [&] {
            // Trigger mode uses the same 0 to 3 range as trigger source.
            if (mode < 0 || mode > 3) throw analyzerError(kDataOutOfRange);
            state_.triggerMode = mode;
        });
    }
    void acquirePoint(bool wait, bool flag) override {
        // The two flags appear only in the trace arguments. The acquisition itself measures one
        // point on the current channel.
        call("acquirePoint", args(wait, flag), [&] { state_.acquirePoint(); });
    }
};

}  // namespace

// The returned handle holds the state by reference.
std::unique_ptr<AnalyzerApplication> makeSimApplication(SimAnalyzerState& state) {
    return std::make_unique<SimApplicationHandle>(state);
}

std::unique_ptr<Measurement> makeSimMeasurement(SimAnalyzerState& state, int channel,
                                                std::string name) {
    // This builds the handle directly. Whether the channel and measurement exist is checked only
    // when one of its operations is called.
    return std::make_unique<SimMeasurementHandle>(state, channel, std::move(name));
}

std::pair<int, std::string> simMeasurementKeys(const Measurement& measurement) {
    // The dynamic_cast tells this analyzer's measurements apart from any other Measurement. The
    // keys are read outside call, so nothing is traced here.
    const auto* sim = dynamic_cast<const SimMeasurementHandle*>(&measurement);
    if (sim == nullptr) throw std::invalid_argument("not a measurement of the simulated analyzer");
    return sim->keys();
}

}  // namespace zp::sim
