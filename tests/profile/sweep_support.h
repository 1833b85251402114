#pragma once
// A scripted window for the sweeps, and sweep settings on a simulated model.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "instruments/apply_support.h"
#include "profile/profile_rules.h"
#include "profile/profile_sweep.h"

namespace zp::testing_support {

// Records what the sweep reports; Stop is pressed during the yield given (1 = the first).
class ScriptedHost : public SweepHost {
  public:
    double startValue = 1e-6;
    double stepValue = 1e-7;
    bool coupledValue = false;
    double offsetValue = 0.0;
    std::map<int, double> widths;  // gate fields; rows not given read 1e-6 and 0
    std::map<int, double> delays;
    int stopAtYield = 0;  // 0: never
    std::function<void()> onYield;

    int yields = 0;
    int stopChecks = 0;
    std::vector<std::string> events;  // "start 10", "progress 3", "read 11", "end"
    std::vector<ProfileData> reads;

    double start() override { return startValue; }
    double step() override { return stepValue; }
    bool coupled() override { return coupledValue; }
    double coupleOffset() override { return offsetValue; }
    double gateWidth(int row) override { return widths.count(row) ? widths[row] : 1e-6; }
    double gateDelay(int row) override { return delays.count(row) ? delays[row] : 0.0; }
    void yield() override {
        ++yields;
        if (onYield) onYield();
    }
    bool stopRequested() override {
        ++stopChecks;
        return stopAtYield != 0 && yields >= stopAtYield;
    }
    void progressStart(std::int64_t maximum) override {
        events.push_back("start " + std::to_string(maximum));
    }
    void progress(std::int64_t value) override {
        events.push_back("progress " + std::to_string(value));
    }
    void progressEnd() override { events.push_back("end"); }
    void dataRead(const ProfileData& data) override {
        events.push_back("read " + std::to_string(data.size()));
        reads.push_back(data);
    }
};

// Settings as the window captures them on a model at start-up: the whole table enabled on the
// default wiring (rows 0 and 1 on generator 11, 2 and 3 on 12, 4 on 13).
inline SweepSettings settingsFor(std::string_view model, const std::string& param,
                                 std::int64_t steps) {
    SweepSettings s;
    s.state = snapshotFor(model).state;
    s.param = param;
    s.srcPortEnabled = param.find('S') == std::string::npos;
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

}  // namespace zp::testing_support
