#pragma once
// The simulated analyzer and its generators served on free loopback ports, in this process, as
// zentra-pulse-sim serves them; and a bench that reaches them through the SCPI analyzer and the
// raw socket transport: what the benchmarks compare with the in-process bench.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "instruments/scpi/analyzer_map.h"
#include "instruments/scpi/scpi_analyzer_source.h"
#include "instruments/wired_bench.h"
#include "loopback_generators.h"
#include "sim/server/scpi_server.h"
#include "sim/server/served_bench.h"
#include "transport/resource_analyzer_link.h"
#include "transport/transport_factory.h"

namespace zp::benchmarks {

inline std::shared_ptr<const AnalyzerMap> shippedMap() {
    static const auto map = std::make_shared<const AnalyzerMap>(AnalyzerMap::load(ZP_MAP_FILE));
    return map;
}

inline std::string socketResource(int port) {
    return "TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET";
}

class LoopbackAnalyzer {
  public:
    explicit LoopbackAnalyzer(const std::string& model)
        : served_({11, 12, 13}, model, *shippedMap()) {
        std::map<int, int> ports = {{sim::ScpiServer::kAnalyzer, 0}, {11, 0}, {12, 0}, {13, 0}};
        server_ = std::make_unique<sim::ScpiServer>(ports, served_.sessions());
        for (const int address : {11, 12, 13}) {
            generators_[address] = socketResource(server_->port(address));
        }
    }
    int analyzerPort() const { return server_->port(sim::ScpiServer::kAnalyzer); }

    // A bench on these: the analyzer over its socket, the generators over theirs.
    std::unique_ptr<WiredBench> bench() const {
        auto bench = std::make_unique<WiredBench>();
        const std::string resource = socketResource(analyzerPort());
        bench->wire(std::make_unique<ScpiAnalyzerSource>(
                        resource, transport::makeResourceAnalyzerLink(resource), shippedMap(),
                        bench->trace()),
                    std::make_unique<LoopbackBus>(generators_, *bench->trace()));
        return bench;
    }

  private:
    sim::ServedBench served_;
    std::unique_ptr<sim::ScpiServer> server_;
    BusResources generators_;
};

}  // namespace zp::benchmarks
