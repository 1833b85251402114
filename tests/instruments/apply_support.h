#pragma once
// Snapshots as the window takes them at Apply, a recording solver, and expected traces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/numeric.h"
#include "core/pulsed_module.h"
#include "instruments/apply/apply_procedures.h"
#include "sim/golden.h"
#include "sim/sim_bench.h"

namespace zp::testing_support {

using Lines = std::vector<std::string>;

// The state a start-up on this simulated model gives, with a calculated timing and entries.
inline ApplySnapshot snapshotFor(std::string_view modelName) {
    const sim::SimModel& m = *sim::findSimModel(modelName);
    ApplySnapshot s;
    fillAtStartup(s.state, AnalyzerIdentity(m.modelText, m.optionText, Ports(m.ports),
                                            Sources(m.sources), m.hardwareValue));
    PulsedModule& st = s.state;
    // As the external, internal and gated solvers left them.
    st.PRF = 10000, st.IFBWHz = 2500, st.SolvedIFCount = 4, st.ConverterDelay = 6.2e-6;
    st.SolvedFreqOffset = 125, st.PulseClockHz = 1e8, st.IntSolveTime1 = 2500;
    st.IntSolveTime2 = 2400, st.IntSolveList1 = {4, 1}, st.IntSolveList2 = {3, 2};
    st.IntSolveList3 = {7}, st.GatedSolveTime1 = 1e-6, st.GatedSolveTime2 = 2e-6;
    st.GatedSolveTicks = 200, s.entries.prf = 10000, s.entries.ifbw = 2500;
    s.entries.widths.assign(static_cast<std::size_t>(st.NumOutputs), 1e-6);
    s.entries.delays.assign(static_cast<std::size_t>(st.NumOutputs), 0.0);
    s.autoGain = 1;
    return s;
}

// Answers SolveReceiver with the gate width in whole 10 ns and remembers what it was given.
class RecordingSolver : public TimingSolver {
  public:
    explicit RecordingSolver(Lines& calls) : calls_(calls) {}
    void SolveReceiver(double prf, double gateWidth, std::int16_t& rxValue) override {
        calls_.push_back("SolveReceiver(" + generalText(prf) + ", " + generalText(gateWidth) + ")");
        rxValue = static_cast<std::int16_t>(std::lround(gateWidth / 1e-8));
    }

  private:
    ExternalSolution external(const ExternalRequest&) override { return {}; }
    InternalSolution internal(const InternalRequest&) override { return {}; }
    InternalSolution internalGated(const InternalRequest&, const GateWindow&) override {
        return {};
    }
    Lines& calls_;
};

inline std::filesystem::path expectedPath(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "expected" / name;
}

// A hand-checked expected trace in tests/instruments/expected/: one line each, "#" for a note.
inline Lines expectedLines(const std::string& name) {
    return testing::goldenLines("instruments/expected/" + name);
}

// The cases of one test in one file: "== NAME", the case's set-up lines ("> "), then what it must
// give, checked in the file's order. At the end the file must read as the run writes it; with
// ZP_UPDATE_EXPECTED=1 it is written so (notes and set-up kept): read the diff before committing.
class ExpectedCases {
  public:
    struct Case {
        std::string name;
        Lines setUp;
    };
    explicit ExpectedCases(const std::string& file) : path_(expectedPath(file)) {
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) {
            old_ += line + "\n";
            if (line.starts_with("== ")) cases_.push_back({line.substr(3), {}});
            if (cases_.empty()) new_ += line + "\n";
            if (line.starts_with("> ") && !cases_.empty())
                cases_.back().setUp.push_back(line.substr(2));
        }
    }
    ~ExpectedCases() {
        if (std::getenv("ZP_UPDATE_EXPECTED") != nullptr) {
            std::ofstream(path_) << new_;
        } else {
            EXPECT_EQ(new_, old_) << path_;
        }
    }
    const std::vector<Case>& cases() const { return cases_; }
    void check(const std::string& name, const Lines& actual) {
        new_ += "== " + name + "\n";
        for (const Case& c : cases_) {
            for (const std::string& l : c.name == name ? c.setUp : Lines{}) new_ += "> " + l + "\n";
        }
        for (const std::string& l : actual) new_ += l + "\n";
    }

  private:
    std::filesystem::path path_;
    std::string old_, new_;
    std::vector<Case> cases_;
};

// Bus opens and writes in short form: "11 open", "11 :SYST:PRES" (replies left out).
inline Lines busWrites(const Lines& lines) {
    Lines out;
    for (const std::string& l : lines) {
        if (l.rfind("BUS ", 0) != 0 || l.find(" R \"") != std::string::npos) continue;
        const std::size_t sp = l.find(' ', 4);
        const std::string rest = l.substr(sp + 1);
        const bool write = rest.rfind("W \"", 0) == 0;  // quotes and "\n" dropped
        out.push_back(l.substr(4, sp - 4) + " " + (write ? rest.substr(3, rest.size() - 6) : rest));
    }
    return out;
}

}  // namespace zp::testing_support
