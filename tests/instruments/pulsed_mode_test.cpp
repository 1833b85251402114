// The Apply procedures on the simulated bench, read from the I/O trace with the release of the
// application and bus objects marked in it, and from their results.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/numeric.h"
#include "instruments/apply_support.h"
#include "instruments/io_trace.h"
#include "instruments/probe_bench.h"

namespace zp {
namespace {

using namespace testing_support;
using Arrange = std::function<void(ApplySnapshot&, sim::SimFaults&)>;

// Each case's trace is compared with its hand-written file in expected/ ("bus:" for the bus
// writes only, in the short form of busWrites) or, without one, with its section of
// expected/pulsed_mode.txt; its result always with that section.
struct Case {
    const char* name;
    const char* procedure;  // on, on2, off, off2, or "apply" with its choice in the snapshot
    const char* model;
    Arrange arrange;
    const char* file = nullptr;
};

void row(ApplySnapshot& s, int r, const std::function<void(PGRow&)>& change) {
    changeRow(s, r, change);
}
void fault(sim::SimFaults& f, std::string op, std::string description, int times = -1) {
    f.analyzer.push_back({std::move(op), std::move(description), times});
}
Arrange apply(bool pulsed, std::int16_t useInternalPG) {
    return [=](auto& s, auto&) {
        s.pulsedChecked = pulsed;
        s.state.UseInternalPG = useInternalPG;
    };
}
const Arrange noPG = [](auto& s, auto&) { s.mode.noPG = true; };

const Case kCases[] = {
    // External generators: preset, master and slave follow the table.
    {"on: a first master row, from identification to error queue", "on", "kt622",
     [](auto& s, auto&) {
         setEnabled(s, {0});
         row(s, 0, [](PGRow& r) {
             r.highLevel = 3.3f;
             r.lowLevel = -0.7f;
             r.loadImpedance = 50;
         });
         s.entries.prf = 12345.678;
         s.entries.widths[0] = 1.23456789012345e-6;
         s.entries.delays[0] = 2.5e-6;
     },
     "pulsed_mode_on_first_master_row.txt"},
    {"on: two outputs of one generator", "on", "kt622",
     [](auto& s, auto&) {
         setEnabled(s, {0, 1});
     },
     "bus:pulsed_mode_on_two_outputs.txt"},
    {"on: slaves only", "on", "kt622",
     [](auto& s, auto&) {
         setEnabled(s, {2, 4});
         row(s, 0, [](PGRow& r) { r.master = kFalse; });
     },
     "bus:pulsed_mode_on_slaves_only.txt"},
    {"on: no complement", "on", "kt622",
     [](auto& s, auto&) {
         setEnabled(s, {0});
         row(s, 0, [](PGRow& r) { r.complement = kUnchecked; });
     },
     "bus:pulsed_mode_on_no_complement.txt"},
    {"on: a master row after a slave row", "on", "kt622",
     [](auto& s, auto&) {
         setEnabled(s, {0, 1});
         row(s, 0, [](PGRow& r) { r.master = kFalse; });
         row(s, 1, [](PGRow& r) { r.master = kTrue; });
     },
     "bus:pulsed_mode_on_master_after_slave.txt"},
    {"on: a generator at address 1", "on", "kt622",
     [](auto& s, auto&) {
         setEnabled(s, {0});
         row(s, 0, [](PGRow& r) { r.gpibAddress = 1; });
     },
     "bus:pulsed_mode_on_address_one.txt"},
    {"on: no PG, a skippable error ends only its step", "on", "kt622",
     [](auto& s, auto& f) {
         s.mode.noPG = s.mode.converterMeas = true;
         fault(f, "IFConfiguration.setIfTimeA", "+143 Parameter conflict");
     },
     "pulsed_mode_on_no_pg.txt"},
    {"on: a failed identification stops the procedure", "on", "kt622",
     [](auto&, auto& f) { f.silentGenerators.insert(12); }},
    {"on: a gain code outside its list", "on", "kt622",
     [](auto& s, auto&) {
         s.mode.noPG = true;
         s.state.ReceiverGains[1] = -1;
     }},
    // Switching off: only the used outputs, then the IF gating; internal gates go off too.
    {"off: used outputs", "off", "zx20-j55",
     [](auto& s, auto&) { row(s, 3, [](PGRow& r) { r.enabled = kUnchecked; }); },
     "pulsed_mode_off_used_outputs.txt"},
    {"off: no PG still makes and releases the bus", "off", "zx20-j55",
     [](auto& s, auto&) { s.mode.noPG = s.mode.converterMeas = true; },
     "pulsed_mode_off_no_pg.txt"},
    {"off: a generator error leaves later rows on", "off", "kt622",
     [](auto&, auto& f) { f.generatorErrors[12] = "-222,\"Data out of range\""; }},
    {"off2: every row's generator", "off2", "kt622",
     [](auto& s, auto&) {
         row(s, 2, [](PGRow& r) { r.enabled = kUnchecked; });
         row(s, 3, [](PGRow& r) { r.intPGOutput = 3; });
         s.state.HasModSource2 = kTrue;
     },
     "pulsed_mode_off2_every_row.txt"},
    {"off2: two-port, two sources", "off2", "kt633", {}},
    {"off2: four-port, three sources", "off2", "kt655", {}},
    {"off2: four-port without modulators", "off2", "kt644", {}},
    {"off2: no PG", "off2", "kt633", noPG},
    {"off2: an internal generator outside its list", "off2", "kt622",
     [](auto& s, auto&) { row(s, 1, [](PGRow& r) { r.intPGOutput = 0; }); }},
    // Internal hardware: routing, attenuators, modulators and the processing filter by model.
    {"on2: two-port with modulator and software gating", "on2", "kt622",
     [](auto& s, auto&) {
         for (int r : {2, 3, 4}) row(s, r, [&](PGRow& x) { x.intPGOutput = std::min(r + 1, 4); });
         row(s, 3, [](PGRow& r) { r.enabled = kUnchecked; });
         s.entries.widths = {1e-6, 1.234e-6, 5e-7, 6e-7, 8e-7};
         s.entries.delays = {0, 2e-7, 1e-7, 0, 0};
         s.state.ReceiverGains = {3, 3, 0, 1};
     },
     "pulsed_mode_on2_two_port.txt"},
    {"on2: no software gating", "on2", "kt622", [](auto& s, auto&) { s.mode.noSWGating = true; }},
    {"on2: no gate window", "on2", "kt622", [](auto& s, auto&) { s.state.GatedSolveTime2 = 0; }},
    {"on2: 60 MHz clock", "on2", "kt633",
     [](auto& s, auto&) {
         s.state.GatedSolveTime2 = 3e-6;
         s.state.PulseClockHz = 6e7;
     }},
    {"on2: four-port with modulators", "on2", "kt655",
     [](auto& s, auto&) {
         s.state.ReceiverGains = {0, 1, 2, 3, 3, 0, 0, 0};
         s.entries.widths = {1e-6, 1e-6, 1e-6, 1e-6, 4e-7, 5e-7};
     }},
    {"on2: four-port without modulators, last row disabled", "on2", "kt644",
     [](auto& s, auto&) {
         row(s, 5, [](PGRow& r) { r.enabled = kUnchecked; });
         s.state.ReceiverGains.assign(8, 2);
     }},
    {"on2: two-port without internal modulators", "on2", "kt622",
     [](auto& s, auto&) {
         s.state.HasInternalMod = kFalse;
         s.state.ReceiverGains = {0, 0, 0, 1};
     }},
    {"on2: no PG", "on2", "kt622", noPG},
    {"on2: a skipped width read keeps the entry", "on2", "kt622",
     [](auto&, auto& f) { fault(f, "PulseGenerator.width", "+106 Query interrupted", 1); }},
    {"on2: an internal generator outside its list", "on2", "kt622",
     [](auto& s, auto&) { row(s, 2, [](PGRow& r) { r.intPGOutput = 5; }); }},
    {"on2: a gain code outside its list", "on2", "kt622",
     [](auto& s, auto&) { s.state.ReceiverGains[3] = 4; }},
    // Apply's choice of procedure, with the default solver.
    {"apply: pulsed, external", "apply", "kt622", apply(true, 0), ""},
    {"apply: pulsed, internal", "apply", "kt622", apply(true, 1), ""},
    {"apply: pulsed, internal as -1", "apply", "kt622", apply(true, -1), ""},
    {"apply: off, external", "apply", "kt622", apply(false, 0), ""},
    {"apply: off, internal", "apply", "kt622", apply(false, 1), ""},
};

TEST(ApplyProcedures, TraceAndResultOfEveryCase) {
    ExpectedCases expected("pulsed_mode.txt");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string p = c.procedure;
        ProbeBench bench(c.model, {1, 11, 12, 13});
        ApplySnapshot s = snapshotFor(c.model);
        Lines calls;
        if (p != "apply") s.solver = [&calls] { return std::make_unique<RecordingSolver>(calls); };
        if (p == "on") s.state.ReceiverGains = {3, 0, 2, 1};  // A on Auto stands for 1 here
        if (c.arrange) c.arrange(s, bench.sim().faults());
        const ApplyResult r = p == "on"     ? SPulsedModeOn(bench, s)
                              : p == "on2"  ? SPulsedModeOn2(bench, s)
                              : p == "off"  ? SPulsedModeOff(bench, s)
                              : p == "off2" ? SPulsedModeOff2(bench, s)
                                            : runApply(bench, s);
        const Lines timeline = bench.timeline();
        const std::string file = c.file ? c.file : "";
        if (file.rfind("bus:", 0) == 0) {
            EXPECT_EQ(busWrites(timeline), expectedLines(file.substr(4)));
        } else if (!file.empty()) {
            EXPECT_EQ(timeline, expectedLines(file));
        }
        Lines got = c.file ? Lines{} : timeline;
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
