#pragma once
// What zentra-pulse-sim serves: simulated generators and, when asked for, the simulated analyzer
// wired to them and to the pulsed device as the in-process bench wires them, so that what the
// generators are sent over the network pulses the device the analyzer measures.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instruments/scpi/analyzer_map.h"
#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/server/map_matcher.h"
#include "sim/server/scpi_server.h"

namespace zp::sim {

class ServedBench {
  public:
    // analyzerModel: nothing serves generators only. Throws std::invalid_argument for an unknown
    // model and MapError for a map the analyzer cannot read back.
    ServedBench(const std::vector<int>& generatorAddresses,
                const std::optional<std::string>& analyzerModel, const AnalyzerMap& map);
    ~ServedBench();

    // The sessions of the server: one per client, an analyzer session on ScpiServer::kAnalyzer.
    // The bench must outlive the server.
    ScpiServer::SessionFactory sessions();

    SimAnalyzerState* analyzer() { return analyzer_.get(); }
    SimGenerator* generator(int address);

  private:
    GeneratorMap generators_;
    std::unique_ptr<SimAnalyzerState> analyzer_;
    std::unique_ptr<MapMatcher> matcher_;
};

}  // namespace zp::sim
