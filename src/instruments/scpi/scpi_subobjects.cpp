// The channel's sub-objects over SCPI: IF configuration, path configuration and its elements,
// the internal pulse generators and the signal processing module.

#include "instruments/scpi/scpi_analyzer.h"
#include "instruments/scpi/scpi_handle.h"

namespace zp {

namespace {

using trace_text::args;

// Map entries are looked up as "IFConfiguration.<operation>", and the handle is traced as
// "IFConfiguration[n]".
class ScpiIfConfiguration final : public IfConfiguration, ScpiHandle {
  public:
    ScpiIfConfiguration(std::shared_ptr<ScpiSession> s, int channel)
        : ScpiHandle(std::move(s), "IFConfiguration", {channel, ""}) {}
    void setReceiverSwitch(const std::string& selector, bool on) override {
        // The selector and flag are traced and expanded in this order.
        command("setReceiverSwitch", args(selector, on), {selector, on});
    }
    void setReceiverGain(const std::string& receiver, int gainState) override {
        // The receiver name comes first, then the gain state, both in the trace and in the
        // template.
        command("setReceiverGain", args(receiver, gainState), {receiver, gainState});
    }
    void setIfSwitchA(bool on) override { command("setIfSwitchA", args(on), {on}); }
    void setIfSwitchB(bool on) override { command("setIfSwitchB", args(on), {on}); }
    void setInternalGateSwitch(bool on) override {
        command("setInternalGateSwitch", args(on), {on});
    }
    // The time is passed in seconds, exactly as the caller gave it.
    void setIfTimeA(double seconds) override { command("setIfTimeA", args(seconds), {seconds}); }
    void setIfCountB(int count) override { command("setIfCountB", args(count), {count}); }
    void setNarrowbandSwitch(int onOff) override {
        command("setNarrowbandSwitch", args(onOff), {onOff});
    }
    void setNarrowbandValue(double value) override {
        command("setNarrowbandValue", args(value), {value});
    }
};

// Keyed by channel and element name, so the map template can address the element; traced as
// "PathElement[n:name]".
class ScpiPathElement final : public PathElement, ScpiHandle {
  public:
    ScpiPathElement(std::shared_ptr<ScpiSession> s, int channel, std::string name)
        : ScpiHandle(std::move(s), "PathElement", {channel, std::move(name)}) {}
    // The value text goes unchanged into the trace and into the template argument.
    void setValue(const std::string& value) override { command("setValue", args(value), {value}); }
    // Accepts Text or Quoted entries; quoted replies are returned with the quotes removed and
    // doubled quotes undone.
    std::string value() override { return query<std::string>("value"); }
};

class ScpiPathConfiguration final : public PathConfiguration, ScpiHandle {
  public:
    ScpiPathConfiguration(std::shared_ptr<ScpiSession> s, int channel)
        : ScpiHandle(std::move(s), "PathConfiguration", {channel, ""}) {}
    // The analyzer checks that the element exists, so a wrong name fails here as in-process.
    std::unique_ptr<PathElement> element(const std::string& name) override {
        // The handle is built only after this command returns without error, so a failed check
        // yields no element.
        command("element", args(name), {name});
        return std::make_unique<ScpiPathElement>(session_, keys_.channel, name);
    }
    std::vector<std::string> elementNames() override {
        // Each item of the list reply is one element name.
        return query<std::vector<std::string>>("elementNames");
    }
};

// Per-generator operations pass the generator index g as the first argument; period has no index.
class ScpiPulseGenerator final : public InternalPulseGenerator, ScpiHandle {
  public:
    ScpiPulseGenerator(std::shared_ptr<ScpiSession> s, int channel)
        : ScpiHandle(std::move(s), "PulseGenerator", {channel, ""}) {}
    void setPeriod(double seconds) override { command("setPeriod", args(seconds), {seconds}); }
    // Queries the single period, which has no generator index.
    double period() override { return query<double>("period"); }
    void setWidth(int g, double seconds) override { set("setWidth", g, seconds); }
    double width(int g) override { return get<double>("width", g); }
    void setDelay(int g, double seconds) override { set("setDelay", g, seconds); }
    double delay(int g) override { return get<double>("delay", g); }
    void setState(int g, bool on) override { set("setState", g, on); }
    bool state(int g) override { return get<bool>("state", g); }
    void setDelayStep(int g, double seconds) override { set("setDelayStep", g, seconds); }
    double delayStep(int g) override { return get<double>("delayStep", g); }

  private:
    template <class Value>
    void set(std::string_view operation, int generator, Value value) {
        // The generator index precedes the value, both in the trace and in the template.
        command(operation, args(generator, value), {generator, value});
    }
    template <class T>
    T get(std::string_view operation, int generator) {
        // The generator index is the only argument, and the reply is shown on the trace line.
        return query<T>(operation, args(generator), {generator});
    }
};

// Map entries are looked up under the kind "SignalProcessingModuleFour", which also names the
// handle in the trace.
class ScpiProcessingModule final : public SignalProcessingModule, ScpiHandle {
  public:
    ScpiProcessingModule(std::shared_ptr<ScpiSession> s, int channel)
        : ScpiHandle(std::move(s), "SignalProcessingModuleFour", {channel, ""}) {}
    void setFilterType(const std::string& type) override {
        command("setFilterType", args(type), {type});
    }
    void setFilterParameter(const std::string& name, double value) override {
        // The parameter name comes before its value in the trace and in the template.
        command("setFilterParameter", args(name, value), {name, value});
    }
    void setProcessingSwitch(int onOff) override {
        command("setProcessingSwitch", args(onOff), {onOff});
    }
    void setProcessingRate(double rate) override {
        command("setProcessingRate", args(rate), {rate});
    }
    void setCoefficientsA(const std::vector<std::int32_t>& values) override {
        // The whole coefficient vector is passed as one template argument.
        command("setCoefficientsA", args(values), {values});
    }
    void setCoefficientsB(const std::vector<std::int32_t>& values) override {
        command("setCoefficientsB", args(values), {values});
    }
    // Needs a Boolean entry; only 1, +1, ON, on, 0, +0, OFF and off are read as values.
    bool state() override { return query<bool>("state"); }
};

}  // namespace

// Its signature matches the pointer type that ScpiChannel::sub expects, as do the three factories
// below.
std::unique_ptr<IfConfiguration> makeScpiIfConfiguration(std::shared_ptr<ScpiSession> session,
                                                         int channel) {
    return std::make_unique<ScpiIfConfiguration>(std::move(session), channel);
}
// Nothing is sent; the channel number is stored for the configuration and the elements it hands
// out.
std::unique_ptr<PathConfiguration> makeScpiPathConfiguration(std::shared_ptr<ScpiSession> session,
                                                             int channel) {
    return std::make_unique<ScpiPathConfiguration>(std::move(session), channel);
}
// Nothing is sent; generator indexes are given per call, not stored in the keys.
std::unique_ptr<InternalPulseGenerator> makeScpiPulseGenerator(std::shared_ptr<ScpiSession> session,
                                                               int channel) {
    return std::make_unique<ScpiPulseGenerator>(std::move(session), channel);
}
// The module handle is keyed by the channel alone, with no name.
std::unique_ptr<SignalProcessingModule> makeScpiProcessingModule(
    std::shared_ptr<ScpiSession> session, int channel) {
    return std::make_unique<ScpiProcessingModule>(std::move(session), channel);
}

}  // namespace zp
