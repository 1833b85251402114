#pragma once
// A scripted window for the sweeps, and sweep settings on a simulated model.

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "instruments/apply_support.h"
#include "instruments/probe_bench.h"
#include "profile/profile_rules.h"
#include "profile/profile_sweep.h"

namespace zp::testing_support {

// The trace lines that contain any of the parts.
inline Lines linesWith(const Lines& lines, std::initializer_list<std::string_view> parts) {
    Lines out;
    for (const std::string& l : lines) {
        const auto has = [&](std::string_view p) { return l.find(p) != std::string::npos; };
        if (std::ranges::any_of(parts, has)) out.push_back(l);
    }
    return out;
}

// Records what the sweep reports; Stop is pressed during yield number stopAtYield (0: never).
struct ScriptedHost : SweepHost {
    double startValue = 1e-6, stepValue = 1e-7, offsetValue = 0.0;
    bool coupledValue = false;
    std::map<int, double> widths, delays;  // gate fields; others read 1e-6 and 0
    int stopAtYield = 0, yields = 0, stopChecks = 0;
    Lines events;  // "start 10", "progress 3", "read 11", "end"
    std::vector<ProfileData> reads;

    double start() override { return startValue; }
    double step() override { return stepValue; }
    bool coupled() override { return coupledValue; }
    double coupleOffset() override { return offsetValue; }
    double gateWidth(int row) override { return widths.count(row) ? widths[row] : 1e-6; }
    double gateDelay(int row) override { return delays[row]; }
    void yield() override { ++yields; }
    bool stopRequested() override {
        return ++stopChecks, stopAtYield != 0 && yields >= stopAtYield;
    }
    void progressStart(std::int64_t max) override {
        events.push_back("start " + std::to_string(max));
    }
    void progress(std::int64_t v) override { events.push_back("progress " + std::to_string(v)); }
    void progressEnd() override { events.push_back("end"); }
    void dataRead(const ProfileData& data) override {
        events.push_back("read " + std::to_string(data.size()));
        reads.push_back(data);
    }
};

// The window's settings on a model at start-up: the whole table enabled on the default wiring
// (rows 0 and 1 on generator 11, 2 and 3 on 12, 4 on 13).
inline SweepSettings settingsFor(std::string_view model, std::string param, std::int64_t steps) {
    SweepSettings s;
    s.state = snapshotFor(model).state;
    s.srcPortEnabled = param.find('S') == std::string::npos;
    s.param = std::move(param);
    s.cwFrequency = 1e9;
    s.stepCount = steps;
    s.highestGateDelay = 3e-7;
    return s;
}

template <class Change>
void changeRow(SweepSettings& s, int r, Change change) {
    PGRow row = s.state.SReadRow(r);
    change(row);
    s.state.SWriteRow(r, row);
}

inline long countOf(const Lines& lines, std::string_view part) {
    return static_cast<long>(linesWith(lines, {part}).size());
}

}  // namespace zp::testing_support
