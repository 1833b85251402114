// A channel over SCPI: its settings and the handles of its sub-objects.

#include "instruments/scpi/scpi_analyzer.h"
#include "instruments/scpi/scpi_handle.h"

namespace zp {

namespace {

using trace_text::args;

// Keys {channel, ""} make the trace name "Channel[n]", and every sub-object it creates inherits
// this channel number.
class ScpiChannel final : public Channel, ScpiHandle {
  public:
    ScpiChannel(std::shared_ptr<ScpiSession> s, int channel)
        : ScpiHandle(std::move(s), "Channel", {channel, ""}) {}

    int channelNumber() override { return query<int>("channelNumber"); }
    // The shared set helper traces the single value and passes it as the only template argument.
    void beginChannelSetup(bool flag) override { set("beginChannelSetup", flag); }
    void endChannelSetup() override { command("endChannelSetup", "", {}); }
    void setIfBandwidth(double hz) override { set("setIfBandwidth", hz); }

    std::unique_ptr<IfConfiguration> ifConfiguration() override {
        // Traced without sending; the factory builds the sub-object for this channel.
        return sub("ifConfiguration", makeScpiIfConfiguration);
    }
    std::unique_ptr<PathConfiguration> pathConfiguration() override {
        return sub("pathConfiguration", makeScpiPathConfiguration);
    }
    std::unique_ptr<InternalPulseGenerator> pulseGenerator() override {
        return sub("pulseGenerator", makeScpiPulseGenerator);
    }
    std::unique_ptr<SignalProcessingModule> signalProcessingModule() override {
        return sub("signalProcessingModule", makeScpiProcessingModule);
    }
    void setFrequencyOffsetState(int state) override { set("setFrequencyOffsetState", state); }
    void setFrequencyOffsetFrequency(double hz) override { set("setFrequencyOffsetFrequency", hz); }
    // Needs a List entry in the map; items may be quoted or bare.
    std::vector<std::string> getSupportedALCModes(int port) override {
        return query<std::vector<std::string>>("getSupportedALCModes", args(port), {port});
    }
    void setALCLevelingMode(int port, int mode) override {
        // The port and the mode are passed to the template in this order.
        command("setALCLevelingMode", args(port, mode), {port, mode});
    }

    // The target channel number is just an argument; this handle stays keyed to its own channel.
    void copyToChannel(int channel) override { set("copyToChannel", channel); }
    void singleSweep(bool wait) override { set("singleSweep", wait); }
    void setSweepType(int type) override { set("setSweepType", type); }
    void setCwFrequency(double hz) override { set("setCwFrequency", hz); }
    void setNumberOfPoints(int points) override { set("setNumberOfPoints", points); }
    void setAlternateSweep(bool on) override { set("setAlternateSweep", on); }
    void setAutoSweepTime(bool on) override { set("setAutoSweepTime", on); }
    double sweepTime() override { return query<double>("sweepTime"); }
    void setSweepTime(double seconds) override { set("setSweepTime", seconds); }

  private:
    // Shared by the one-argument setters so that the traced value and the sent value are the same.
    template <class Value>
    void set(std::string_view operation, Value value) {
        command(operation, args(value), {value});
    }
    // The factory pointer matches the makeScpi* factories' signature, so any of them can be passed
    // in; nothing is sent.
    template <class Object>
    std::unique_ptr<Object> sub(std::string_view operation,
                                std::unique_ptr<Object> (*make)(std::shared_ptr<ScpiSession>,
                                                                int)) {
        reach(operation);
        return make(session_, keys_.channel);
    }
};

}  // namespace

// Nothing is sent while building the handle; the channel number is only stored in its keys.
std::unique_ptr<Channel> makeScpiChannel(std::shared_ptr<ScpiSession> session, int channel) {
    return std::make_unique<ScpiChannel>(std::move(session), channel);
}

}  // namespace zp
