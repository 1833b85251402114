#pragma once
// A profile window for the sweep benchmarks: it never stops the sweep and keeps nothing.
// A failed or short sweep ends the run as an error instead of being timed.

#include <cstddef>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "core/pulsed_module.h"
#include "instruments/io_trace.h"
#include "profile/profile_sweep.h"
#include "sim/analyzer/sim_analyzer_state.h"

class QuietHost : public zp::SweepHost {
  public:
    double start() override { return 0.0; }
    double step() override { return 1e-9; }
    bool coupled() override { return false; }
    double coupleOffset() override { return 0.0; }
    double gateWidth(int) override { return 1e-6; }
    double gateDelay(int) override { return 0.0; }
    void yield() override {}
    bool stopRequested() override { return false; }
    void progressStart(std::int64_t) override {}
    void progress(std::int64_t) override {}
    void progressEnd() override {}
    void dataRead(const zp::ProfileData& data) override { points = data.size(); }
    std::size_t points = 0;
};

// Parameter A at 1 GHz on `model`, as the window sets it up at start-up.
inline zp::SweepSettings sweepSettings(const zp::sim::SimModel& model, std::int64_t steps,
                                       bool fastMode = false) {
    zp::SweepSettings s;
    zp::fillAtStartup(
        s.state, zp::AnalyzerIdentity(model.modelText, model.optionText, zp::Ports(model.ports),
                                      zp::Sources(model.sources), model.hardwareValue));
    s.param = "A";
    s.cwFrequency = 1e9;
    s.stepCount = steps;
    s.modeChecked = fastMode;
    return s;
}

// One sweep per iteration, each with a fresh trace.
inline void sweepEachIteration(benchmark::State& state, zp::Bench& bench,
                               const zp::SweepSettings& settings) {
    QuietHost host;
    const auto points = static_cast<std::size_t>(settings.stepCount + 1);
    for (auto _ : state) {
        bench.trace()->clear();
        const zp::SweepOutcome out = zp::runProfileSweep(bench, settings, host);
        if (out.failure || host.points != points) {
            state.SkipWithError(out.failure ? out.failure->description.c_str() : "no data");
            break;
        }
    }
}
