#pragma once
// A scripted window for the sweeps, and sweep settings on a simulated model.

#include <algorithm>
#include <initializer_list>
#include <iterator>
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
    std::ranges::copy_if(lines, std::back_inserter(out), [&](const std::string& l) {
        return std::ranges::any_of(parts, [&](std::string_view p) { return l.find(p) != l.npos; });
    });
    return out;
}

// What the window's fields hold; Stop is pressed during yield number stopAtYield (0: never).
struct Script {
    double start = 1e-6, step = 1e-7, offset = 0.0;
    bool coupled = false;
    struct Gate {
        double width = 1e-6, delay = 0.0;
    };
    std::map<int, Gate> gates = {};  // by row; a row not given reads 1e-6 and 0
    int stopAtYield = 0;
};

// Records what the sweep reports.
struct ScriptedHost : SweepHost {
    explicit ScriptedHost(Script s = {}) : script(std::move(s)) {}
    Script script;
    int yields = 0, stopChecks = 0;
    Lines events;  // "start 10", "progress 3", "read 11", "end"
    std::vector<ProfileData> reads;

    double start() override { return script.start; }
    double step() override { return script.step; }
    bool coupled() override { return script.coupled; }
    double coupleOffset() override { return script.offset; }
    double gateWidth(int row) override { return script.gates[row].width; }
    double gateDelay(int row) override { return script.gates[row].delay; }
    void yield() override { ++yields; }
    bool stopRequested() override {
        return ++stopChecks, script.stopAtYield != 0 && yields >= script.stopAtYield;
    }
    void log(const std::string& what, auto n) { events.push_back(what + " " + std::to_string(n)); }
    void progressStart(std::int64_t max) override { log("start", max); }
    void progress(std::int64_t v) override { log("progress", v); }
    void progressEnd() override { events.push_back("end"); }
    void dataRead(const ProfileData& d) override { log("read", d.size()), reads.push_back(d); }
};

// The window's settings on a model at start-up: the whole table enabled on the default wiring
// (rows 0 and 1 on generator 11, 2 and 3 on 12, 4 on 13).
inline SweepSettings settingsFor(std::string_view model, std::string param, std::int64_t steps) {
    const bool oneReceiver = param.find('S') == std::string::npos;
    return {.state = snapshotFor(model).state,
            .param = std::move(param),
            .srcPortEnabled = oneReceiver,
            .cwFrequency = 1e9,
            .stepCount = steps,
            .highestGateDelay = 3e-7};
}

inline void changeRow(SweepSettings& s, int r, auto change) {
    PGRow row = s.state.SReadRow(r);
    change(row);
    s.state.SWriteRow(r, row);
}

inline long countOf(const Lines& lines, std::string_view part) {
    return static_cast<long>(linesWith(lines, {part}).size());
}

}  // namespace zp::testing_support
