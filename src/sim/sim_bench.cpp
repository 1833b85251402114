/*
 * Builds the in-process simulated bench. SimInstruments checks and owns the generators, the faults
 * and a model, and builds an analyzer state that points at those generators, faults and the shared
 * trace. generatorBus hands out a source whose buses reach the same generators with the same trace
 * and faults. SimBench makes the instruments on its own trace and wires them with that bus.
 */
#include "sim/sim_bench.h"

#include <stdexcept>

#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/analyzer/sim_handles.h"
#include "sim/generators/sim_gpib_bus.h"

namespace zp::sim {

namespace {

// Holds references only, so the SimInstruments that made it must outlive it and every bus it
// creates.
class SimGeneratorBusSource : public BusSource {
  public:
    SimGeneratorBusSource(GeneratorMap& generators, IoTrace& trace, const SimFaults& faults)
        : generators_(generators), trace_(trace), faults_(faults) {}

    std::unique_ptr<InstrumentBus> createBus() override {
        return std::make_unique<SimGpibBus>(generators_, &trace_, &faults_);
    }

    // With generators at 5 and 11 this yields "simulated generators at 5, 11", in the map's
    // iteration order.
    std::string describe() const override {
        if (generators_.empty()) return "no generators";
        std::string text = "simulated generators at ";
        bool first = true;
        for (const auto& [address, generator] : generators_) {
            text += (first ? "" : ", ") + std::to_string(address);
            first = false;
        }
        return text;
    }

  private:
    GeneratorMap& generators_;
    IoTrace& trace_;
    const SimFaults& faults_;
};

}  // namespace

// The model is resolved in the initializer list, so an unknown name throws before any generator is
// made.
SimInstruments::SimInstruments(IoTrace& trace, std::string_view modelName, SimFaults faults,
                               std::vector<int> generatorAddresses)
    : model_(simModelNamed(modelName)), faults_(std::move(faults)), trace_(trace) {
    for (const int address : generatorAddresses) {
        // For example, address 31 or -1 throws, while 0 and 30 are accepted.
        if (address < 0 || address > 30) {
            throw std::invalid_argument("generator GPIB address " + std::to_string(address) +
                                        " is outside 0 to 30");
        }
        // emplace reports false when the address is already taken, which turns a duplicate into an
        // error instead of a silent replacement.
        if (!generators_.emplace(address, std::make_unique<SimGenerator>(address, "")).second) {
            throw std::invalid_argument("two generators at GPIB address " +
                                        std::to_string(address));
        }
    }
    // This comes after the loop so the analyzer is built once every generator is in place; it
    // keeps pointers to members of this object.
    analyzer_ = std::make_unique<SimAnalyzerState>(model_, &faults_, &trace_, &generators_);
}

SimInstruments::~SimInstruments() = default;

std::unique_ptr<AnalyzerApplication> SimInstruments::connectAnalyzer() {
    return makeSimApplication(*analyzer_);
}

std::string SimInstruments::describe() const {
    return "simulated " + model_.modelText + " (" + model_.name + ")";
}

std::unique_ptr<BusSource> SimInstruments::generatorBus() {
    return std::make_unique<SimGeneratorBusSource>(generators_, trace_, faults_);
}

SimGenerator* SimInstruments::generator(int address) {
    const auto it = generators_.find(address);
    return it == generators_.end() ? nullptr : it->second.get();
}

SimBench::SimBench(std::string_view modelName, SimFaults faults,
                   std::vector<int> generatorAddresses) {
    auto instruments = std::make_unique<SimInstruments>(*trace(), modelName, std::move(faults),
                                                        std::move(generatorAddresses));
    // The raw pointer is taken before ownership moves into wire.
    instruments_ = instruments.get();
    // The bus source is made while instruments is still usable, since the next line moves it away.
    std::unique_ptr<BusSource> bus = instruments->generatorBus();
    wire(std::move(instruments), std::move(bus));
}

}  // namespace zp::sim
