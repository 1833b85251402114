/*
 * Starts one simulated generator per address and serves them together through one SCPI server,
 * then records a socket resource text for each address from the port the server reports.
 * LoopbackBus holds such a resource map and a trace, and makes a transport bus over them whenever
 * a bus is asked for.
 */
#pragma once
// Simulated pulse generators served on free loopback ports, and the bus source that reaches them
// through the raw socket transport: what the Apply and sweep benchmarks measure the program on.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "instruments/io_trace.h"
#include "instruments/wired_bench.h"
#include "sim/generators/sim_generator.h"
#include "sim/server/scpi_server.h"
#include "transport/transport_factory.h"

namespace zp::benchmarks {

class LoopbackGenerators {
  public:
    explicit LoopbackGenerators(const std::vector<int>& addresses) {
        std::map<int, int> ports;
        for (int address : addresses) {
            generators_[address] = std::make_unique<sim::SimGenerator>(address, "");
            // Port 0 is stored here; the port actually used is read back from the server below.
            ports[address] = 0;
        }
        server_ =
            std::make_unique<sim::ScpiServer>(ports, sim::ScpiServer::forGenerators(generators_));
        for (int address : addresses) {
            resources_[address] =
                "TCPIP0::127.0.0.1::" + std::to_string(server_->port(address)) + "::SOCKET";
        }
    }
    int port(int address) const { return server_->port(address); }
    const BusResources& resources() const { return resources_; }

  private:
    // Declared before server_, so the server is destroyed first while the generators it serves
    // still exist.
    std::map<int, std::unique_ptr<sim::SimGenerator>> generators_;
    std::unique_ptr<sim::ScpiServer> server_;
    BusResources resources_;
};

class LoopbackBus : public BusSource {
  public:
    LoopbackBus(BusResources resources, IoTrace& trace)
        : resources_(std::move(resources)), trace_(trace) {}
    LoopbackBus(const LoopbackGenerators& generators, IoTrace& trace)
        : LoopbackBus(generators.resources(), trace) {}
    // Each call makes a new bus with new connections from the same resources.
    std::unique_ptr<InstrumentBus> createBus() override {
        return makeTransportBus(resources_, &trace_);
    }
    std::string describe() const override { return "loopback generators"; }

  private:
    BusResources resources_;
    // A reference, so the trace must outlive this source.
    IoTrace& trace_;
};

}  // namespace zp::benchmarks
