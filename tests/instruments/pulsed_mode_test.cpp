// The Apply procedures on the simulated bench, read from the I/O trace with the release of the
// application and bus objects marked in it, and from their results. The cases, their set-up and
// what they give are in expected/pulsed_mode.txt; then what the bench holds after them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/numeric.h"
#include "instruments/apply_support.h"
#include "instruments/io_trace.h"
#include "instruments/probe_bench.h"
#include "sim/analyzer/sim_analyzer_state.h"

namespace zp {
namespace {

using namespace testing_support;

// A name's position is the column index passed to Table.cell, so this order must match the table's
// column numbering.
const std::array<std::string, PGColumnCount> kColumns = {
    "GateOutput", "GpibAddress", "Master",        "Enabled",    "HighLevel",
    "LowLevel",   "Complement",  "LoadImpedance", "IntPGOutput"};

// One set-up line: "Master 0 -1" (a table cell: column, row, value), "enable 0 1", "gains 3 0 2 1",
// "noPG", "fault analyzer:Channel.setIfBandwidth=-222 Data out of range", ...
void setUp(ApplySnapshot& s, sim::SimFaults& f, const std::string& line) {
    // The first word picks the action; the remaining text is kept whole for fault lines.
    std::istringstream in(line);
    std::string what, rest;
    in >> what;
    std::getline(in >> std::ws, rest);
    std::istringstream numbers(rest);
    // Numbers are read until the first non-number, so for a fault line v is usually empty.
    const std::vector<double> v{std::istream_iterator<double>(numbers), {}};
    // Uses v.at, so a line missing a needed number throws out_of_range instead of reading past the
    // end.
    const auto at = [&v](std::size_t i) { return v.at(i); };
    const auto flag = [&] { return toBool16(at(0) != 0); };
    const std::map<std::string, std::function<void()>> actions = {
        {"enable",
         [&] {
             // "enable 0 1" sets Enabled to 1 in rows 0 and 1 and to 0 in every other row below
             // NumOutputs.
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
        {"apply", [&] { s.pulsedChecked = at(0) != 0, s.state.UseInternalPG = toInt16(at(1)); }},
        {"fault", [&] { f.add(rest); }},
        {"fault-once", [&] { f.add(rest), f.analyzer.back().remaining = 1; }},
        {"model", [] {}},
        {"note", [] {}},
    };
    // Column names are tried before actions; a word that is neither throws, so a typo in the
    // expected file fails the case.
    const auto column = std::find(kColumns.begin(), kColumns.end(), what);
    if (column != kColumns.end()) {
        // "Master 0 -1": row 0, column index 2, value -1.
        s.state.Table.cell(int(at(0)), int(column - kColumns.begin())) = at(1);
    } else if (const auto a = actions.find(what); a != actions.end()) {
        a->second();
    } else {
        throw std::invalid_argument("unknown set-up line: " + line);
    }
}

TEST(ApplyProcedures, TraceAndResultOfEveryCase) {
    ExpectedCases expected("pulsed_mode.txt");
    // The fixed count catches cases that were dropped from or added to the file unnoticed.
    ASSERT_EQ(expected.cases().size(), 35u);
    for (const ExpectedCases::Case& c : expected.cases()) {
        SCOPED_TRACE(c.name);
        // The text before ':' selects the procedure: "on", "on2", "off" or "off2", and anything
        // else runs runApply.
        const std::string p = c.name.substr(0, c.name.find(':'));
        std::string model = "kt622";
        // The last "model" line wins, default kt622. The model is read here because the bench and
        // snapshot are built before setUp, which ignores model lines.
        for (const std::string& l : c.setUp) model = l.starts_with("model ") ? l.substr(6) : model;
        ProbeBench bench(model, {1, 11, 12, 13});
        ApplySnapshot s = snapshotFor(model);
        Lines calls;
        // Except for "apply" cases, the snapshot's solver is swapped for one that records its
        // calls into calls.
        if (p != "apply") s.solver = [&calls] { return std::make_unique<RecordingSolver>(calls); };
        for (const std::string& line : c.setUp) setUp(s, bench.sim().faults(), line);
        const ApplyResult r = p == "on"     ? SPulsedModeOn(bench, s)
                              : p == "on2"  ? SPulsedModeOn2(bench, s)
                              : p == "off"  ? SPulsedModeOff(bench, s)
                              : p == "off2" ? SPulsedModeOff2(bench, s)
                                            : runApply(bench, s);
        // "apply" cases compare only the result line, not the trace.
        Lines got = p != "apply" ? bench.timeline() : Lines{};
        std::string result = std::string("result ") + procedureName(r.procedure) + ", rows " +
                             std::to_string(r.generatorRows) + ", widths";
        // "-" marks a row whose width was not accepted.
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

// What the simulated bench holds after the procedures ran: the device's pulse through the gate.
TEST(ApplyOnTheBench, GeneratorsHoldWhatWasProgrammedUntilSwitchedOff) {
    for (const bool internal : {false, true}) {
        SCOPED_TRACE(internal ? "internal" : "external");
        ApplySnapshot s = snapshotFor("kt622");
        // Rows 1 to 4 share internal generator 2; 1.234 us is not on its 10 ns grid.
        s.entries.widths = {5e-6, 1.234e-6, 1.234e-6, 1.234e-6, 1.234e-6};
        s.entries.delays = {0, 1e-6, 1e-6, 1e-6, 1e-6};
        sim::SimBench bench;
        sim::SimAnalyzerState& analyzer = bench.analyzer();
        const auto gatedA = [&] { return analyzer.measure(analyzer.channel(1), "A", 0); };
        // Reading before any pulse, the reference for both comparisons below.
        const std::complex<double> unpulsed = gatedA();
        ASSERT_FALSE((internal ? SPulsedModeOn2 : SPulsedModeOn)(bench, s).failure);
        const sim::SimChannel& ch = analyzer.channel(1);
        if (internal) {
            // The internal period of 1e-4 s corresponds to the external generator's 10000 Hz.
            EXPECT_EQ(ch.pulse.period, 1e-4);
            EXPECT_TRUE(ch.pulse.generators[2].on);
            // The internal generator holds 1.23 µs while the external one below keeps the exact
            // 1.234 µs.
            EXPECT_EQ(ch.pulse.generators[2].width, 1.23e-6);
            EXPECT_EQ(ch.pulse.generators[2].delay, 1e-6);
        } else {
            const sim::SimGeneratorState& g = bench.generator(12)->state();
            // The external route uses output 1 of the generator at address 12, inverted and armed
            // externally.
            EXPECT_TRUE(g.outputs[1].on && g.outputs[1].inverted);
            EXPECT_EQ(g.outputs[1].width, 1.234e-6);
            EXPECT_EQ(g.outputs[1].delay, 1e-6);
            EXPECT_EQ(g.frequency, 10000);
            EXPECT_EQ(g.armSource, "EXT");
        }
        // Pulsing must move the gated reading by more than 0.01.
        EXPECT_GT(std::abs(gatedA() - unpulsed), 1e-2);

        ASSERT_FALSE((internal ? SPulsedModeOff2 : SPulsedModeOff)(bench, s).failure);
        // After switching off, neither the internal generator nor the external output is on.
        EXPECT_FALSE(ch.pulse.generators[2].on || bench.generator(12)->state().outputs[1].on);
        // Open again; only the noise floor moves with the external generators' new period.
        EXPECT_LT(std::abs(gatedA() - unpulsed), 1e-3);
    }
}

}  // namespace
}  // namespace zp
