// The profile sweep: (a) 16000 points with the "*OPC?" handshake through the raw socket transport
// to an in-process server of simulated generators, next to the same number of bare-socket
// write-then-query pairs (the ratio bare / sweep shows how much of a point is the program's own
// work; target 0.8 or better); (b) the same sweep in Fast Mode on the in-process bench, per point;
// (c) slicing a 16000-point data reply (target under 1 ms).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "core/pulsed_module.h"
#include "instruments/io_trace.h"
#include "instruments/wired_bench.h"
#include "loopback_generators.h"
#include "loopback_socket.h"
#include "profile/profile_sweep.h"
#include "profile/sdata_reply.h"
#include "quiet_host.h"
#include "sim/analyzer/sim_analyzer_state.h"
#include "sim/generators/sim_generator.h"
#include "sim/server/scpi_server.h"
#include "sim/sim_bench.h"
#include "transport/transport_factory.h"

namespace {

constexpr std::int64_t kSteps = 15999;  // 16000 points
constexpr int kAddress = 11;            // the A gate's generator on the default table

zp::benchmarks::LoopbackGenerators& generatorServer() {
    static zp::benchmarks::LoopbackGenerators instance({kAddress});
    return instance;
}

void runSweeps(benchmark::State& state, zp::Bench& bench, const zp::SweepSettings& settings) {
    sweepEachIteration(state, bench, settings);
    state.SetItemsProcessed(state.iterations() * (kSteps + 1));
}

void BM_ExternalSweep16000PointsThroughSockets(benchmark::State& state) {
    zp::WiredBench bench;
    bench.wire(std::make_unique<zp::sim::SimInstruments>(*bench.trace(), "kt611"),
               std::make_unique<zp::benchmarks::LoopbackBus>(generatorServer(), *bench.trace()));
    runSweeps(state, bench, sweepSettings(*zp::sim::findSimModel("kt611"), kSteps));
}
BENCHMARK(BM_ExternalSweep16000PointsThroughSockets)->UseRealTime()->Unit(benchmark::kMillisecond);

// The socket traffic of the sweep's points alone: the delay, then "*OPC?" and its reply.
void BM_BareSocket16000WriteThenQueryPairs(benchmark::State& state) {
    zp::benchmarks::LoopbackSocket s(generatorServer().port(kAddress));
    char buffer[64];
    for (auto _ : state) {
        for (std::int64_t i = 0; i <= kSteps; ++i) {
            s.send(":SOUR:PULS:DEL2 " + std::to_string(i) + "E-09\n");
            s.send("*OPC?\n");
            std::size_t got = 0;
            do {
                got = s.receive(buffer, sizeof buffer);
            } while (buffer[got - 1] != '\n');
        }
    }
    state.SetItemsProcessed(state.iterations() * (kSteps + 1));
}
BENCHMARK(BM_BareSocket16000WriteThenQueryPairs)->UseRealTime()->Unit(benchmark::kMillisecond);

// Fast Mode on the in-process bench: no handshake; items per second are points per second.
void BM_ExternalSweep16000PointsFastModeSimulated(benchmark::State& state) {
    zp::sim::SimBench bench("kt611");
    runSweeps(state, bench, sweepSettings(bench.model(), kSteps, true));
}
BENCHMARK(BM_ExternalSweep16000PointsFastModeSimulated)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ParseSdataReply16000Points(benchmark::State& state) {
    std::string reply;
    for (int i = 0; i <= kSteps; ++i) {
        if (!reply.empty()) reply += ',';
        reply += zp::sim::sdataField(1.0 / (i + 1)) + "," + zp::sim::sdataField(-i * 1e-3);
    }
    reply += '\n';
    for (auto _ : state) benchmark::DoNotOptimize(zp::parseSdataReply(reply, kSteps + 1));
    state.SetItemsProcessed(state.iterations() * (kSteps + 1));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_ParseSdataReply16000Points)->Unit(benchmark::kMicrosecond);

}  // namespace
