// The Instrument Traffic view following the I/O trace: (a) a sweep-sized burst of trace lines
// (16000 points, four lines a point: two generator writes, the reply and an analyzer call) with
// no view, and with a view polling from another thread at its 100 ms tick and at 1 ms (target:
// within a few percent of no view); (b) one poll of 1000 new lines through each filter, with the
// batch the view takes (per 1000 lines).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "forms/traffic_log.h"
#include "instruments/io_trace.h"

namespace {

constexpr int kPoints = 16000;

void writePoint(zp::IoTrace& trace, int point) {
    trace.busWrite(11, ":PULS:DEL " + std::to_string(point) + "E-9\n");
    trace.busWrite(11, "*OPC?\n");
    trace.busRead(11, "1\n");
    trace.analyzerCall("Channel[1]", "sweepTime", "", "0.015");
}

// Arg: the view's tick in ms, 0 for no view.
void BM_TraceBurst(benchmark::State& state) {
    const auto tick = std::chrono::milliseconds(state.range(0));
    std::size_t shown = 0;
    for (auto _ : state) {
        zp::IoTrace trace;
        std::atomic<bool> done{false};
        std::thread view;
        zp::TrafficLog log;
        if (tick.count() > 0) {
            view = std::thread([&] {
                while (!done.load()) {
                    log.poll(trace);
                    shown += log.takeUpdate().append.size();
                    std::this_thread::sleep_for(tick);
                }
            });
        }
        // Only the writes count: the view's last sleep before it sees `done` is no trace cost.
        const auto start = std::chrono::steady_clock::now();
        for (int point = 0; point < kPoints; ++point) writePoint(trace, point);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        done = true;
        if (view.joinable()) view.join();
        benchmark::DoNotOptimize(trace.lineCount());
    }
    state.SetItemsProcessed(state.iterations() * kPoints * 4);
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_TraceBurst)->Arg(0)->Arg(100)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arg: the filter (0 all, 1 analyzer, 2 generator 11, 3 errors only).
void BM_PollFilter1000(benchmark::State& state) {
    zp::IoTrace trace;
    for (int point = 0; point < 250; ++point) writePoint(trace, point);
    const zp::TrafficFilter filter{static_cast<zp::TrafficKind>(state.range(0)), 11};
    for (auto _ : state) {
        zp::TrafficLog log;
        log.setFilter(filter);
        log.takeUpdate();
        log.poll(trace);
        benchmark::DoNotOptimize(log.takeUpdate());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PollFilter1000)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
