/*
 * Builds the bench from the checked options. A simulated instrument set is always made first,
 * holding the trace and the faults. The analyzer then comes either from a SCPI resource with its
 * map or from that simulation. The generator bus comes from the --bus resources, from the
 * simulation directly, or through SimGeneratorsOnly when a networked analyzer leaves only the
 * simulated generators in use.
 */
#include "common/bench_wiring.h"

#include <ostream>
#include <string>

#include "instruments/scpi/scpi_analyzer_source.h"
#include "instruments/wired_bench.h"
#include "sim/sim_bench.h"
#include "transport/resource_analyzer_link.h"
#include "transport/transport_factory.h"

namespace zp::app {

namespace {

// Real generators at the resources of --bus.
class TransportBusSource : public BusSource {
  public:
    TransportBusSource(const std::string& text, IoTrace& trace)
        : resources_(parseBusResources(text)), text_(text), trace_(trace) {}

    std::unique_ptr<InstrumentBus> createBus() override {
        return makeTransportBus(resources_, &trace_);
    }
    std::string describe() const override { return "generators on " + text_; }

  private:
    BusResources resources_;
    std::string text_;
    IoTrace& trace_;
};

// The simulated generators beside a networked analyzer: their instruments live with their bus.
class SimGeneratorsOnly : public BusSource {
  public:
    // bus_ is taken from instruments_, which therefore has to be declared, and so built, before
    // it.
    explicit SimGeneratorsOnly(std::unique_ptr<sim::SimInstruments> instruments)
        : instruments_(std::move(instruments)), bus_(instruments_->generatorBus()) {}
    std::unique_ptr<InstrumentBus> createBus() override { return bus_->createBus(); }
    std::string describe() const override { return bus_->describe(); }

  private:
    std::unique_ptr<sim::SimInstruments> instruments_;
    std::unique_ptr<BusSource> bus_;  // declared last: goes first
};

}  // namespace

std::unique_ptr<Bench> makeBench(const BenchOptions& options) {
    sim::SimFaults faults;
    for (const std::string& fault : options.faults) faults.add(fault);
    auto bench = std::make_unique<WiredBench>();
    IoTrace& trace = *bench->trace();
    auto simulated = std::make_unique<sim::SimInstruments>(trace, options.model, std::move(faults));
    if (options.traceFile) trace.openFile(*options.traceFile);
    std::unique_ptr<BusSource> bus;
    if (options.bus) {
        bus = std::make_unique<TransportBusSource>(*options.bus, trace);
    } else if (options.analyzer) {
        // simulated is moved away only here, where the analyzer branch below will not use it; with
        // both --bus and --analyzer it is simply dropped at the end.
        bus = std::make_unique<SimGeneratorsOnly>(std::move(simulated));
    } else {
        bus = simulated->generatorBus();
    }
    std::unique_ptr<AnalyzerSource> analyzer;
    if (options.analyzer) {
        auto map = std::make_shared<const AnalyzerMap>(
            AnalyzerMap::load(options.analyzerMap.value_or(defaultAnalyzerMap())));
        analyzer = std::make_unique<ScpiAnalyzerSource>(
            *options.analyzer, transport::makeResourceAnalyzerLink(*options.analyzer),
            std::move(map), &trace);
    } else {
        analyzer = std::move(simulated);
    }
    bench->wire(std::move(analyzer), std::move(bus));
    return bench;
}

std::unique_ptr<Bench> makeBenchOrReport(const BenchOptions& options, Program program,
                                         std::ostream& err) {
    // Any std::exception from building the bench becomes one message on err and a null result.
    try {
        return makeBench(options);
    } catch (const std::exception& e) {
        err << programName(program) << ": " << e.what() << '\n';
        return nullptr;
    }
}

}  // namespace zp::app
