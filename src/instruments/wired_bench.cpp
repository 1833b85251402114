/*
 * Forwards the bench's calls to the analyzer source and the bus source set by wire(). Any call
 * whose source is still missing throws std::logic_error instead.
 */
#include "instruments/wired_bench.h"

#include <stdexcept>

namespace zp {

namespace {

template <typename Source>
Source& wired(const std::unique_ptr<Source>& source) {
    if (!source) throw std::logic_error("the bench is used before its sources are wired");
    return *source;
}

}  // namespace

void WiredBench::wire(std::unique_ptr<AnalyzerSource> analyzer, std::unique_ptr<BusSource> bus) {
    // The old bus source is released before the analyzer source is replaced, because it may use
    // the old analyzer source's instruments.
    bus_.reset();
    analyzer_ = std::move(analyzer);
    bus_ = std::move(bus);
}

std::unique_ptr<AnalyzerApplication> WiredBench::connectAnalyzer() {
    return wired(analyzer_).connectAnalyzer();
}

std::unique_ptr<InstrumentBus> WiredBench::createBus() {
    return wired(bus_).createBus();
}

std::string WiredBench::describe() const {
    return wired(analyzer_).describe() + ", " + wired(bus_).describe();
}

std::string WiredBench::analyzerLocation() const {
    return wired(analyzer_).location();
}

bool WiredBench::simulated() const {
    return wired(analyzer_).simulated();
}

}  // namespace zp
