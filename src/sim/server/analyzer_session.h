#pragma once
// One client of the served analyzer: reads its program messages through the analyzer map, runs
// each unit on the simulated analyzer and keeps the client's own error queue.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "instruments/analyzer_automation.h"
#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/server/map_matcher.h"

namespace zp::sim {

class AnalyzerSession {
  public:
    static constexpr std::size_t kQueueSize = 30;

    // The state and the matcher must outlive the session.
    AnalyzerSession(SimAnalyzerState& state, const MapMatcher& matcher);

    // One program message, without its line end: the replies of its queries joined by ';' with a
    // line feed, nothing when it has no query (or only failing ones). A unit that no map entry
    // spells goes to the analyzer's command parser as it stands.
    std::optional<std::string> handle(std::string_view message);

  private:
    std::optional<std::string> run(std::string_view unit);
    void push(std::string entry);
    std::string pop();

    SimAnalyzerState& state_;
    const MapMatcher& matcher_;
    std::unique_ptr<AnalyzerApplication> app_;
    std::deque<std::string> errors_;
};

}  // namespace zp::sim
