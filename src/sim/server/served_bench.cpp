/*
 * Builds what the SCPI server serves: one simulated generator per requested address and, only when
 * a model is named, an analyzer state wired to those generators together with a map matcher.
 * sessions() hands the server a factory that captures this bench; an analyzer client gets its own
 * AnalyzerSession, while every client of a generator address shares that one generator.
 */
#include "sim/server/served_bench.h"

#include <stdexcept>

#include "sim/server/analyzer_session.h"

namespace zp::sim {

ServedBench::ServedBench(const std::vector<int>& generatorAddresses,
                         const std::optional<std::string>& analyzerModel, const AnalyzerMap& map) {
    for (const int address : generatorAddresses) {
        // A repeated address leaves a single generator, the one made last.
        generators_[address] = std::make_unique<SimGenerator>(address, "");
    }
    if (analyzerModel) {
        // No trace: a server that runs for days would keep every call.
        analyzer_ = std::make_unique<SimAnalyzerState>(simModelNamed(*analyzerModel), nullptr,
                                                       nullptr, &generators_);
        // The matcher exists exactly when the analyzer does, which is why sessions() checks only
        // analyzer_ before dereferencing both.
        matcher_ = std::make_unique<MapMatcher>(map);
    }
}

ServedBench::~ServedBench() = default;

ScpiServer::SessionFactory ServedBench::sessions() {
    return [this](int address) -> ScpiServer::Session {
        if (address == ScpiServer::kAnalyzer && analyzer_) {
            // Shared ownership lets each copy of the returned std::function reach the same
            // session, so this client's state persists across its lines.
            auto session = std::make_shared<AnalyzerSession>(*analyzer_, *matcher_);
            return [session](std::string_view line) { return session->handle(line); };
        }
        SimGenerator* served = generator(address);
        // An address with no generator, or kAnalyzer when no analyzer was asked for, gets a
        // handler that never replies.
        if (served == nullptr) return [](std::string_view) { return std::optional<std::string>(); };
        return [served](std::string_view line) { return served->handle(line); };
    };
}

SimGenerator* ServedBench::generator(int address) {
    const auto it = generators_.find(address);
    return it == generators_.end() ? nullptr : it->second.get();
}

}  // namespace zp::sim
