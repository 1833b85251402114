#pragma once
// What every handle of one SCPI analyzer shares: the link, the map and the trace. One operation is
// one message and one reply line (docs/analyzer-maps.md); the session keeps the pair so that the
// handle can trace it under the call's ANA line.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "instruments/scpi/analyzer_link.h"
#include "instruments/scpi/analyzer_map.h"

namespace zp {

class IoTrace;

// One message and what came back; traced as one SCPI line.
struct ScpiExchange {
    std::string sent;
    std::optional<std::string> reply;  // none when the link failed
    std::string failure;
    void trace(IoTrace* trace) const;
};

class ScpiSession {
  public:
    ScpiSession(std::unique_ptr<AnalyzerLink> link, std::shared_ptr<const AnalyzerMap> map,
                IoTrace* trace);

    const AnalyzerMap& map() const { return *map_; }
    IoTrace* trace() const { return trace_; }
    // Held for a whole call, so that its ANA and SCPI lines stay together in the trace when
    // connections are used from more than one thread.
    std::unique_lock<std::mutex> lockCall() { return std::unique_lock(callMutex_); }

    // Sends `message` with the error query added and returns the reply part, if any. Throws
    // InstrumentError: the analyzer's error entry, a link failure, or an unreadable reply line.
    // `exchange` gets what was sent and read, also when it throws.
    std::optional<std::string> send(const std::string& message, ScpiExchange& exchange);

  private:
    std::mutex callMutex_;
    std::mutex mutex_;
    std::unique_ptr<AnalyzerLink> link_;
    std::shared_ptr<const AnalyzerMap> map_;
    IoTrace* trace_;
    std::string errorQuery_;
};

}  // namespace zp
