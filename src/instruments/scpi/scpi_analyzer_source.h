#pragma once
// A networked analyzer as a bench's analyzer source: every connection shares one link (many LAN
// instruments take one connection only) and one map.

#include <memory>
#include <mutex>
#include <string>

#include "instruments/scpi/scpi_session.h"
#include "instruments/wired_bench.h"

namespace zp {

class ScpiAnalyzerSource : public AnalyzerSource {
  public:
    ScpiAnalyzerSource(std::string resource, std::unique_ptr<AnalyzerLink> link,
                       std::shared_ptr<const AnalyzerMap> map, IoTrace* trace);

    // The first connection reads the analyzer's identity for location().
    std::unique_ptr<AnalyzerApplication> connectAnalyzer() override;
    std::string describe() const override;  // "analyzer TCPIP0::...::SOCKET (map ...)"
    bool simulated() const override { return false; }
    std::string location() const override;  // "TCPIP0::...::SOCKET (Korvex KT622A)"

  private:
    std::string resource_;
    std::shared_ptr<ScpiSession> session_;
    mutable std::mutex mutex_;
    std::string identity_;  // "Korvex KT622A" once read
};

// The maker and model fields of an identify reply ("Korvex,KT622A,SIM000001,A.01.00" ->
// "Korvex KT622A"); the reply as it stands when it has fewer fields.
std::string identityText(const std::string& reply);

}  // namespace zp
