// The analyzer in-process against the same simulated analyzer served on a loopback socket and
// reached through the SCPI analyzer (its generators served beside it): Apply on the internal path
// and a 1000-point external profile sweep both ways; then one analyzer call over the socket next
// to a bare write-then-query round trip of the same message on the same server (the ratio
// bare / call shows how much of a call is the program's own work, both ends; target 0.8 or
// better).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apply_window.h"
#include "core/pulsed_module.h"
#include "forms/interaction.h"
#include "forms/main_form.h"
#include "loopback_analyzer.h"
#include "loopback_socket.h"
#include "profile/profile_sweep.h"
#include "quiet_host.h"
#include "sim/sim_bench.h"

namespace {

using zp::benchmarks::LoopbackAnalyzer;

double analyzerCalls(zp::Bench& bench) {
    const auto lines = bench.trace()->lines();
    return static_cast<double>(std::count_if(
        lines.begin(), lines.end(), [](const auto& line) { return line.rfind("ANA ", 0) == 0; }));
}

// kt622 has internal generators, so Apply takes the internal path.
void applyInternal(benchmark::State& state, zp::Bench& bench) {
    CalculatedWindow(bench).applyEachIteration(state);
    state.counters["analyzer_calls"] = analyzerCalls(bench);
}

void BM_ApplyInternalInProcess(benchmark::State& state) {
    zp::sim::SimBench bench("kt622");
    applyInternal(state, bench);
}
BENCHMARK(BM_ApplyInternalInProcess)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ApplyInternalNetworked(benchmark::State& state) {
    LoopbackAnalyzer served("kt622");
    applyInternal(state, *served.bench());
}
BENCHMARK(BM_ApplyInternalNetworked)->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr std::int64_t kSteps = 999;  // 1000 points

// kt611 has no internal generators: the sweep steps the external ones, with the handshake.
void externalSweep(benchmark::State& state, zp::Bench& bench) {
    sweepEachIteration(state, bench, sweepSettings(*zp::sim::findSimModel("kt611"), kSteps));
    state.counters["analyzer_calls"] = analyzerCalls(bench);
    state.SetItemsProcessed(state.iterations() * (kSteps + 1));
}

void BM_ExternalSweep1000PointsInProcess(benchmark::State& state) {
    zp::sim::SimBench bench("kt611");
    externalSweep(state, bench);
}
BENCHMARK(BM_ExternalSweep1000PointsInProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ExternalSweep1000PointsNetworked(benchmark::State& state) {
    LoopbackAnalyzer served("kt611");
    externalSweep(state, *served.bench());
}
BENCHMARK(BM_ExternalSweep1000PointsNetworked)->UseRealTime()->Unit(benchmark::kMillisecond);

// One analyzer call over the socket: arg 0 a command, 1 a query.
void BM_NetworkedAnalyzerCall(benchmark::State& state) {
    LoopbackAnalyzer served("kt622");
    const auto bench = served.bench();
    const auto app = bench->connectAnalyzer();
    const auto pulse = app->currentChannel()->pulseGenerator();
    const bool query = state.range(0) != 0;
    for (auto _ : state) {
        bench->trace()->clear();
        if (query) {
            benchmark::DoNotOptimize(pulse->width(1));
        } else {
            pulse->setWidth(1, 1.5e-6);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetworkedAnalyzerCall)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same messages as bare socket round trips: written, and the reply line read.
void BM_BareAnalyzerRoundTrip(benchmark::State& state) {
    LoopbackAnalyzer served("kt622");
    zp::benchmarks::LoopbackSocket s(served.analyzerPort());
    const std::string message = state.range(0) != 0 ? "SENS1:PULS1:WIDT?;:SYST:ERR?\n"
                                                    : "SENS1:PULS1:WIDT 1.5E-06;:SYST:ERR?\n";
    char buffer[256];
    for (auto _ : state) {
        s.send(message);
        std::size_t got = 0;
        do {
            got = s.receive(buffer, sizeof buffer);
        } while (buffer[got - 1] != '\n');
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareAnalyzerRoundTrip)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
