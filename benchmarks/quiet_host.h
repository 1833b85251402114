#pragma once
// A profile window for the sweep benchmarks: it never stops the sweep and keeps nothing.

#include <cstddef>
#include <cstdint>

#include "profile/profile_sweep.h"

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
