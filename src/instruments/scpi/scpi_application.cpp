// The application object and its small companions over SCPI.

#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "instruments/scpi/scpi_analyzer.h"
#include "instruments/scpi/scpi_handle.h"

namespace zp {

namespace {

using trace_text::args;

// With empty keys, each entry is looked up as "Caps.<operation>" and traced under the bare kind
// "Caps".
class ScpiCaps final : public AnalyzerCaps, ScpiHandle {
  public:
    explicit ScpiCaps(std::shared_ptr<ScpiSession> s) : ScpiHandle(std::move(s), "Caps", {}) {}
    // An int query accepts only Integer map entries, so a Number entry fails even if the analyzer
    // answers with a whole value.
    int portCount() override { return query<int>("portCount"); }
    int sourceCount() override { return query<int>("sourceCount"); }
    std::string hardwareValue() override { return query<std::string>("hardwareValue"); }
    // A double query accepts both Number and Integer entries.
    double minFrequency() override { return query<double>("minFrequency"); }
    double maxFrequency() override { return query<double>("maxFrequency"); }
};

class ScpiMessageArea final : public MessageArea, ScpiHandle {
  public:
    explicit ScpiMessageArea(std::shared_ptr<ScpiSession> s)
        : ScpiHandle(std::move(s), "MessageArea", {}) {}
    // The text goes to the trace and also serves as the single argument for the map template.
    void setText(const std::string& text) override { command("setText", args(text), {text}); }
};

// Sends its text as it stands; a query's reply comes back with a line end, as the analyzer's
// own command parser returns it.
class ScpiCommandParser final : public CommandParser, ScpiHandle {
  public:
    explicit ScpiCommandParser(std::shared_ptr<ScpiSession> s)
        : ScpiHandle(std::move(s), "CommandParser", {}) {}
    // Skips the map, but the session still appends the error query, and a nonzero error entry
    // throws. The call lock is taken here because sendText does not take it.
    std::string parse(const std::string& text) override {
        const auto lock = session_->lockCall();
        ScpiExchange exchange;
        try {
            const auto part = sendText(text, exchange);
            // A query's reply part "1.5" comes back as "1.5\n"; a line that held only the error
            // entry gives an empty string.
            const std::string reply = part ? *part + "\n" : std::string();
            traceCall("parse", args(text), trace_text::of(reply), exchange);
            return reply;
        } catch (const InstrumentError& e) {
            traceFailure("parse", args(text), e, exchange);
            throw;
        }
    }
};

// Keyed by channel and name; channel 2 with name "S21" is traced as "Measurement[2:S21]".
class ScpiMeasurement final : public Measurement, ScpiHandle {
  public:
    ScpiMeasurement(std::shared_ptr<ScpiSession> s, int channel, std::string name)
        : ScpiHandle(std::move(s), "Measurement", {channel, std::move(name)}) {}
    bool correctionOn() override { return query<bool>("correctionOn"); }
    int correctionType() override { return query<int>("correctionType"); }
    void activate() override { command("activate", "", {}); }
};

class ScpiChannels final : public ChannelCollection, ScpiHandle {
  public:
    explicit ScpiChannels(std::shared_ptr<ScpiSession> s)
        : ScpiHandle(std::move(s), "Channels", {}) {}
    int count() override { return query<int>("count"); }
    // The returned channel is keyed by the number the analyzer reports, not by the index; item(1)
    // may, for example, yield channel 3. With showReply false, no reply appears on the trace line.
    std::unique_ptr<Channel> item(int oneBasedIndex) override {
        const int number = query<int>("item", args(oneBasedIndex), {oneBasedIndex}, false);
        return makeScpiChannel(session_, number);
    }
};

class ScpiApplication final : public AnalyzerApplication, ScpiHandle {
  public:
    explicit ScpiApplication(std::shared_ptr<ScpiSession> s)
        : ScpiHandle(std::move(s), "Application", {}) {}

    // Same pattern as item: the analyzer names the channel number and the handle is built from it.
    std::unique_ptr<Channel> currentChannel() override {
        return makeScpiChannel(session_, query<int>("currentChannel", "", {}, false));
    }
    std::unique_ptr<ChannelCollection> channels() override {
        // Traced without sending; the collection's count and item each send their own message.
        reach("channels");
        return std::make_unique<ScpiChannels>(session_);
    }
    void setUpdateSwitch(bool on) override { command("setUpdateSwitch", args(on), {on}); }
    void setBusSwitch(bool on) override { command("setBusSwitch", args(on), {on}); }
    std::unique_ptr<MessageArea> messageArea() override {
        reach("messageArea");
        return std::make_unique<ScpiMessageArea>(session_);
    }
    std::unique_ptr<CommandParser> commandParser() override {
        reach("commandParser");
        return std::make_unique<ScpiCommandParser>(session_);
    }
    // A map entry for Application.modelText is used when present; otherwise the model is taken
    // from the identify reply.
    std::string modelText() override {
        if (session_->map().find("Application.modelText")) {
            return query<std::string>("modelText");
        }
        return identifiedModel();
    }
    std::string optionText() override { return query<std::string>("optionText"); }
    std::unique_ptr<AnalyzerCaps> hardwareInfo() override {
        reach("hardwareInfo");
        return std::make_unique<ScpiCaps>(session_);
    }
    std::unique_ptr<Measurement> activeMeasurement() override {
        // The reply must be a List entry with exactly two items whose first reads as an integer;
        // {"1", "S11"} gives channel 1 and measurement "S11".
        const auto item = query<std::vector<std::string>>("activeMeasurement", "", {}, false);
        // The reply names the measurement's channel and the measurement.
        const auto channel = item.size() == 2 ? readInteger(item[0]) : std::nullopt;
        if (!channel) {
            std::string got;
            // Joins the quoted items with ", " for the message; an empty reply shows as "{}".
            for (const std::string& i : item) got += (got.empty() ? "" : ", ") + IoTrace::quote(i);
            throw InstrumentError(kOwnCheckError,
                                  "the reply to Application.activeMeasurement does not read as "
                                  "a channel number and a measurement name: {" +
                                      got + "}");
        }
        return std::make_unique<ScpiMeasurement>(session_, *channel, item[1]);
    }
    void setTriggerSource(int source) override {
        command("setTriggerSource", args(source), {source});
    }
    void setTriggerMode(int mode) override { command("setTriggerMode", args(mode), {mode}); }
    void acquirePoint(bool wait, bool flag) override {
        // Both flags go to the template in this order and are traced together.
        command("acquirePoint", args(wait, flag), {wait, flag});
    }

  private:
    // The model field of the identify reply ("maker,model,serial,firmware").
    std::string identifiedModel() {
        // Uses the map's System.identify text when present, otherwise "*IDN?".
        const MapEntry* entry = session_->map().find("System.identify");
        const std::string text = entry ? entry->scpi : "*IDN?";
        // Taken here because sendText does not lock; it keeps the call line and the SCPI line
        // together.
        const auto lock = session_->lockCall();
        ScpiExchange exchange;
        try {
            const auto part = sendText(text, exchange);
            // No reply part, or no comma in it, counts as an unreadable identity.
            const std::size_t comma = part ? part->find(',') : std::string::npos;
            if (comma == std::string::npos) unreadable("modelText", "an identity", exchange);
            // The model is the text between the first and second comma, so "A,B,C,D" gives "B".
            // Without a second comma, the model is everything after the first comma.
            const std::size_t end = part->find(',', comma + 1);
            std::string model = part->substr(
                comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
            traceCall("modelText", "", trace_text::of(model), exchange);
            return model;
        } catch (const InstrumentError& e) {
            traceFailure("modelText", "", e, exchange);
            throw;
        }
    }
};

}  // namespace

// The returned application holds the session, and every handle it hands out shares it.
std::unique_ptr<AnalyzerApplication> makeScpiApplication(std::shared_ptr<ScpiSession> session) {
    return std::make_unique<ScpiApplication>(std::move(session));
}

}  // namespace zp
