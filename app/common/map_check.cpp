/*
 * Checks an analyzer map against a connected analyzer. runMapCheck loads the map and connects,
 * runs each read-only probe whose operation the map defines and prints ok or FAILED, then lists
 * required operations the map lacks as MISSING and entries outside that list as unused. Targets
 * fetches the channel, measurement, capabilities and path element on first use and keeps them, so
 * probes share one handle each. The exit status is 0 only with no failure and nothing missing.
 */
#include "common/map_check.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "common/bench_wiring.h"
#include "instruments/instrument_error.h"
#include "instruments/scpi/analyzer_map.h"
#include "instruments/scpi/analyzer_operations.h"
#include "instruments/trace_text.h"

namespace zp::app {

namespace {

using trace_text::of;

// The handles a query is made on; each is reached once, when a query first needs it.
class Targets {
  public:
    explicit Targets(AnalyzerApplication& app) : app_(app) {}
    AnalyzerApplication& app() { return app_; }
    Channel& channel() {
        return get(channel_, [&] { return app_.currentChannel(); });
    }
    Measurement& measurement() {
        return get(measurement_, [&] { return app_.activeMeasurement(); });
    }
    AnalyzerCaps& caps() {
        return get(caps_, [&] { return app_.hardwareInfo(); });
    }
    PathElement& element() {
        return get(element_, [&] {
            auto path = channel().pathConfiguration();
            const auto names = path->elementNames();
            if (names.empty()) {
                // A channel without path elements makes every probe that needs an element fail
                // with this error.
                throw InstrumentError(kOwnCheckError, "channel has no path element to read");
            }
            // The first listed element is the one read.
            return path->element(names.front());
        });
    }

  private:
    template <class T, class Make>
    T& get(std::unique_ptr<T>& slot, Make make) {
        // A fetch that throws leaves the slot empty, so the next probe that needs it tries again.
        if (!slot) slot = make();
        return *slot;
    }
    AnalyzerApplication& app_;
    std::unique_ptr<Channel> channel_;
    std::unique_ptr<Measurement> measurement_;
    std::unique_ptr<AnalyzerCaps> caps_;
    std::unique_ptr<PathElement> element_;
};

struct Probe {
    const char* operation;
    std::function<std::string(Targets&)> run;
};

// The read-only operations that take no arguments, in the order start-up meets them.
const std::vector<Probe>& probes() {
    static const std::vector<Probe> table = {
        {"Application.currentChannel",
         [](Targets& t) {
             // Reaching the channel is the check; a placeholder stands in for its value.
             t.channel();
             return std::string("(a channel)");
         }},
        {"Application.modelText", [](Targets& t) { return of(t.app().modelText()); }},
        {"Application.optionText", [](Targets& t) { return of(t.app().optionText()); }},
        {"Caps.portCount", [](Targets& t) { return of(t.caps().portCount()); }},
        {"Caps.sourceCount", [](Targets& t) { return of(t.caps().sourceCount()); }},
        {"Caps.hardwareValue", [](Targets& t) { return of(t.caps().hardwareValue()); }},
        {"Caps.minFrequency", [](Targets& t) { return of(t.caps().minFrequency()); }},
        {"Caps.maxFrequency", [](Targets& t) { return of(t.caps().maxFrequency()); }},
        {"Channels.count", [](Targets& t) { return of(t.app().channels()->count()); }},
        {"Channel.channelNumber", [](Targets& t) { return of(t.channel().channelNumber()); }},
        {"Channel.sweepTime", [](Targets& t) { return of(t.channel().sweepTime()); }},
        {"PathConfiguration.elementNames",
         [](Targets& t) { return of(t.channel().pathConfiguration()->elementNames()); }},
        {"PathElement.value", [](Targets& t) { return of(t.element().value()); }},
        {"PulseGenerator.period",
         [](Targets& t) { return of(t.channel().pulseGenerator()->period()); }},
        {"SignalProcessingModuleFour.state",
         [](Targets& t) { return of(t.channel().signalProcessingModule()->state()); }},
        {"Application.activeMeasurement",
         [](Targets& t) {
             t.measurement();
             return std::string("(a measurement)");
         }},
        {"Measurement.correctionOn", [](Targets& t) { return of(t.measurement().correctionOn()); }},
        {"Measurement.correctionType",
         [](Targets& t) { return of(t.measurement().correctionType()); }},
    };
    return table;
}

}  // namespace

int runMapCheck(const BenchOptions& options, std::ostream& out, std::ostream& err) {
    std::unique_ptr<Bench> bench;
    std::unique_ptr<AnalyzerApplication> app;
    // Without an analyzerMap option the default map is checked.
    const std::string file = options.analyzerMap.value_or(defaultAnalyzerMap());
    AnalyzerMap map;
    try {
        map = AnalyzerMap::load(file);
        bench = makeBench(options);
        app = bench->connectAnalyzer();
    } catch (const std::exception& e) {
        err << "zentra-pulse-cli: " << e.what() << '\n';
        return 1;
    }
    out << "Analyzer map " << file << " on " << bench->analyzerLocation() << '\n';
    int failed = 0;
    int missing = 0;
    Targets targets(*app);
    for (const Probe& probe : probes()) {
        // Probes whose operations the map lacks are skipped here; the next loop reports them if
        // kAnalyzerMapOperations lists them.
        if (!map.find(probe.operation)) continue;
        try {
            const std::string value = probe.run(targets);
            out << "ok       " << probe.operation << " -> " << value << '\n';
        } catch (const std::exception& e) {
            ++failed;
            out << "FAILED   " << probe.operation << ": " << e.what() << '\n';
        }
    }
    for (std::string_view operation : kAnalyzerMapOperations) {
        if (map.find(operation)) continue;
        ++missing;
        out << "MISSING  " << operation << '\n';
    }
    for (const MapEntry* entry : map.entries()) {
        // Entries starting with "System." count as used even when the list does not name them.
        const bool used = entry->operation.rfind("System.", 0) == 0 ||
                          std::find(kAnalyzerMapOperations.begin(), kAnalyzerMapOperations.end(),
                                    entry->operation) != kAnalyzerMapOperations.end();
        if (!used) {
            out << "unused   " << entry->operation << " (" << entry->file << ":" << entry->line
                << ")\n";
        }
    }
    out << failed << " failed, " << missing << " missing\n";
    // Unused entries do not change the status; only failures and missing operations do.
    return failed == 0 && missing == 0 ? 0 : 1;
}

}  // namespace zp::app
