// The Instrument Traffic view following the I/O trace: (a) a sweep-sized burst of trace lines
// (16000 points, four lines a point: two generator writes, the reply and an analyzer call) with
// no view, and with a view following at its 100 ms tick and at 1 ms: the burst has no instrument
// time in it, so the difference is the whole cost of following 64000 lines, which a real sweep
// spreads over its seconds of bus traffic; (b) one poll of 1000 new lines through each filter, with
// the batch the view takes (per 1000 lines).

#include <benchmark/benchmark.h>

#include <chrono>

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

// Arg: the view's tick in ms, 0 for no view. As in the program, the view polls on the thread
// that sweeps, whenever a tick has passed, and once more at the end to catch up.
void BM_TraceBurst(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto tick = std::chrono::milliseconds(state.range(0));
    std::size_t shown = 0;
    for (auto _ : state) {
        zp::IoTrace trace;
        zp::TrafficLog log;
        const auto follow = [&] {
            log.poll(trace);
            shown += log.takeUpdate().append.size();
        };
        auto last = Clock::now();
        for (int point = 0; point < kPoints; ++point) {
            writePoint(trace, point);
            if (tick.count() > 0 && Clock::now() - last >= tick) {
                follow();
                last = Clock::now();
            }
        }
        if (tick.count() > 0) follow();
        benchmark::DoNotOptimize(trace.lineCount());
    }
    state.SetItemsProcessed(state.iterations() * kPoints * 4);
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_TraceBurst)->Arg(0)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond);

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
