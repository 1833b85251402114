// The Apply procedures on the simulated bench, read from the I/O trace with the release of the
// application and bus objects marked in it, and from their results. The cases, their set-up and
// what they give are in expected/pulsed_mode.txt.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/numeric.h"
#include "instruments/apply_support.h"
#include "instruments/io_trace.h"
#include "instruments/probe_bench.h"

namespace zp {
namespace {

using namespace testing_support;

const std::array<std::string, PGColumnCount> kColumns = {
    "GateOutput", "GpibAddress", "Master",        "Enabled",    "HighLevel",
    "LowLevel",   "Complement",  "LoadImpedance", "IntPGOutput"};

// One set-up line: "Master 0 -1" (a table cell: column, row, value), "enable 0 1", "gains 3 0 2 1",
// "noPG", "fault analyzer:Channel.setIfBandwidth=-222 Data out of range", ...
void setUp(ApplySnapshot& s, sim::SimFaults& f, const std::string& line) {
    std::istringstream in(line);
    std::string what, rest;
    in >> what;
    std::getline(in >> std::ws, rest);
    std::vector<double> v;
    std::istringstream numbers(rest);
    for (double x; numbers >> x;) v.push_back(x);
    const auto at = [&v](std::size_t i) { return v.at(i); };
    const auto flag = [&] { return toBool16(at(0) != 0); };
    const std::map<std::string, std::function<void()>> actions = {
        {"enable",
         [&] {
             for (int r = 0; r < s.state.NumOutputs; ++r)
                 s.state.Table.cell(r, Enabled) = std::count(v.begin(), v.end(), r) ? 1.0 : 0.0;
         }},
        {"gains", [&] { s.state.ReceiverGains.assign(v.begin(), v.end()); }},
        {"widths", [&] { s.entries.widths = v; }},
        {"delays", [&] { s.entries.delays = v; }},
        {"width", [&] { s.entries.widths.at(std::size_t(at(0))) = at(1); }},
        {"delay", [&] { s.entries.delays.at(std::size_t(at(0))) = at(1); }},
        {"prf", [&] { s.entries.prf = at(0); }},
        {"gatedTime2", [&] { s.state.GatedSolveTime2 = at(0); }},
        {"clock", [&] { s.state.PulseClockHz = at(0); }},
        {"HasInternalMod", [&] { s.state.HasInternalMod = flag(); }},
        {"HasModSource2", [&] { s.state.HasModSource2 = flag(); }},
        {"noPG", [&] { s.mode.noPG = true; }},
        {"converterMeas", [&] { s.mode.converterMeas = true; }},
        {"noSWGating", [&] { s.mode.noSWGating = true; }},
        {"apply",
         [&] {
             s.pulsedChecked = at(0) != 0;
             s.state.UseInternalPG = static_cast<std::int16_t>(at(1));
         }},
        {"fault", [&] { f.add(rest); }},
        {"fault-once",
         [&] {
             f.add(rest);
             f.analyzer.back().remaining = 1;
         }},
        {"model", [] {}},
        {"file", [] {}},
    };
    const auto column = std::find(kColumns.begin(), kColumns.end(), what);
    if (column != kColumns.end()) {
        s.state.Table.cell(int(at(0)), int(column - kColumns.begin())) = at(1);
    } else if (const auto a = actions.find(what); a != actions.end()) {
        a->second();
    } else {
        throw std::invalid_argument("unknown set-up line: " + line);
    }
}

// The word after "model " or "file " among the set-up lines, or the default.
std::string setting(const Lines& setUpLines, const std::string& key, const std::string& otherwise) {
    for (const std::string& l : setUpLines) {
        if (l.rfind(key + " ", 0) == 0) return l.substr(key.size() + 1);
    }
    return otherwise;
}

TEST(ApplyProcedures, TraceAndResultOfEveryCase) {
    ExpectedCases expected("pulsed_mode.txt");
    ASSERT_EQ(expected.cases().size(), 35u);
    for (const ExpectedCases::Case& c : expected.cases()) {
        SCOPED_TRACE(c.name);
        const std::string p = c.name.substr(0, c.name.find(':'));
        const std::string model = setting(c.setUp, "model", "kt622");
        ProbeBench bench(model, {1, 11, 12, 13});
        ApplySnapshot s = snapshotFor(model);
        Lines calls;
        if (p != "apply") s.solver = [&calls] { return std::make_unique<RecordingSolver>(calls); };
        for (const std::string& line : c.setUp) setUp(s, bench.sim().faults(), line);
        const ApplyResult r = p == "on"     ? SPulsedModeOn(bench, s)
                              : p == "on2"  ? SPulsedModeOn2(bench, s)
                              : p == "off"  ? SPulsedModeOff(bench, s)
                              : p == "off2" ? SPulsedModeOff2(bench, s)
                                            : runApply(bench, s);
        const Lines timeline = bench.timeline();
        const std::string file = setting(c.setUp, "file", "");
        if (file.rfind("bus:", 0) == 0) {
            EXPECT_EQ(busWrites(timeline), expectedLines(file.substr(4)));
        } else if (!file.empty()) {
            EXPECT_EQ(timeline, expectedLines(file));
        }
        Lines got = file.empty() && p != "apply" ? timeline : Lines{};
        std::string result = std::string("result ") + procedureName(r.procedure) + ", rows " +
                             std::to_string(r.generatorRows) + ", widths";
        for (const auto& w : r.acceptedWidths) result += " " + (w ? generalText(*w) : "-");
        result += ", rx";
        for (const auto v : r.rxSolveValues) result += " " + std::to_string(v);
        got.push_back(result);
        got.insert(got.end(), calls.begin(), calls.end());
        if (r.failure) {
            got.push_back("failure " + std::to_string(r.failure->number) + " " +
                          IoTrace::quote(r.failure->description));
        }
        expected.check(c.name, got);
    }
}

}  // namespace
}  // namespace zp
