// The pulsed module state as start-up fills it, and its table of pulse generator rows.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/numeric.h"
#include "core/pg_table.h"
#include "core/pulsed_module.h"
#include "core/table_rows.h"

namespace zp {
namespace {

// Port and source counts only go in as Ports and Sources, in that order.
template <class P, class S>
constexpr bool identityFrom = requires(P p, S s) {
    // identityFrom: true only when AnalyzerIdentity can be list-initialised with a P as its third
    // member and an S as its fourth.
    AnalyzerIdentity{"", "", p, s, ""};
};
// identityFromBracedNumbers: true only when the counts can be given as bare braced numbers.
template <class T>
constexpr bool identityFromBracedNumbers = requires {
    T{"", "", {2}, {1}, ""};
};
// Ports then Sources compiles; swapped types, plain ints or bare braced numbers do not, so the two
// counts cannot be mixed up at a call.
static_assert(identityFrom<Ports, Sources>);
static_assert(!identityFrom<Sources, Ports>);
static_assert(!identityFrom<int, int>);
static_assert(!identityFromBracedNumbers<AnalyzerIdentity>);

// What start-up fills, one line per group, in the order of expected/fill_at_startup.txt.
std::vector<std::string> describe(const PulsedModule& s) {
    // describe: returns one line per group of start-up state, in a fixed order.
    std::vector<std::string> out;
    // line: writes the name, a colon, then each value after a space, and appends the result as one
    // line.
    const auto line = [&out](const char* name, const auto& values) {
        std::ostringstream o;
        o << name << ':';
        for (const auto& v : values) o << ' ' << v;
        out.push_back(o.str());
    };
    // The flags are gathered as ints and the frequencies below as doubles, so each group prints in
    // one number form.
    line("listed 2p1s 2p2s 4p1s 4pms clock intPG intMod mod1 mod2 intGates",
         std::vector<int>{s.IsListedModel, s.Is2Port1Src, s.Is2Port2Src, s.Is4Port1Src,
                          s.Is4PortMultiSrc, s.HasClock100MHz, s.HasInternalPG, s.HasInternalMod,
                          s.HasModSource1, s.HasModSource2, s.HasInternalGates});
    line("useGates usePG useMod fixedPRF needsCalc outputs gainOff port param coupled format",
         std::vector<int>{s.UseInternalGates, s.UseInternalPG, s.UseInternalMod, s.FixedPRF,
                          s.NeedsCalculation, s.NumOutputs, s.GainOffCode, s.ProfileSrcPort,
                          s.ProfileParam, s.ProfileCoupled, s.ProfileFormat});
    line("PRF start stop step cw",
         std::vector<double>{s.PRF, s.ProfileStart, s.ProfileStop, s.ProfileStep, s.ProfileCWFreq});
    // The address is stored as a double (variant index 4) and read back whole.
    for (int r = 0; r < s.Table.rows(); ++r) {
        // SReadRow gives each table row through the module, so the golden lines cover what the
        // module reads, not just the raw cells.
        const PGRow p = s.SReadRow(r);
        line("gate addr addrType master enabled high low complement load intPG",
             std::vector<double>{double(p.gateOutput), double(p.gpibAddress),
                                 double(s.Table.cell(r, GpibAddress).index()), double(p.master),
                                 double(p.enabled), p.highLevel, p.lowLevel, double(p.complement),
                                 double(p.loadImpedance), double(p.intPGOutput)});
    }
    line("receivers", s.ReceiverNames);
    line("outputs", s.OutputNames);
    line("rxPaths", s.RxPathNames);
    line("rxSolve", s.RxSolveValues);
    line("gains", s.ReceiverGains);
    line("gainTable", s.GainTable);
    line("intPGs", s.IntPGNames);
    return out;
}

// Each identity fills a fresh module, and every result is compared with
// expected/fill_at_startup.txt.
TEST(FillAtStartup, EveryModelKind) {
    const AnalyzerIdentity ids[] = {
        {"KT622A", "K71 M81", Ports{2}, Sources{1}, "5"},
        {"KT655A", "K71 M83 M84", Ports{4}, Sources{3}, "5.0"},  // "5.0" counts as 5
        {"ZX20", "J55", Ports{2}, Sources{1}, "5"},              // unlisted: no hardware value
        {"ZX20", "", Ports{4}, Sources{2}, "5"},
        {"kt633a", "k72 m82", Ports{2}, Sources{3}, "abc"},  // letter case ignored
        {"KT611", "", Ports{4}, Sources{1}, " 4.9 "},
    };
    std::vector<std::string> all;
    for (const AnalyzerIdentity& id : ids) {
        PulsedModule s;
        // These values are set before filling so that the golden file shows whether fillAtStartup
        // replaces them.
        s.PRF = 1234.0;  // a later fill starts from scratch
        s.FixedPRF = kFalse;
        s.Is4Port1Src = kTrue;
        fillAtStartup(s, id);
        // A heading line per identity keeps the golden file readable and tells the cases apart.
        all.push_back("== " + id.modelText + ", " + std::to_string(id.portCount) + " ports");
        for (const std::string& l : describe(s)) all.push_back(l);
    }
    EXPECT_EQ(all, testing::goldenLines("core/expected/fill_at_startup.txt"));
}

// A listed code may sit anywhere in the text in any letter case. "KT66" is too short, "KT 611" has
// a blank inside, and an empty text holds no code.
TEST(ListedModel, CodesAnywhereIgnoringCase) {
    for (const char* yes : {"KT611", "Veltrix kt644B", "xKT655"})
        EXPECT_TRUE(isListedModelText(yes)) << yes;
    for (const char* no : {"KT66", "KT 611", ""}) EXPECT_FALSE(isListedModelText(no)) << no;
}

TEST(PGTable, WriterStoresColumnTypesAndReaderGivesThemBack) {
    // gate output, address, master, enabled, high, low, complement, load, internal output
    const PGRow r{2, 14, kTrue, kChecked, 2.5f, -0.5f, kChecked, 50, 3};
    // The positional initialiser sets complement to kChecked as well, so the round trip also
    // covers that member.
    PGTable t(5);
    t.writeRow(4, r);
    EXPECT_EQ(t.readRow(4), r);
    EXPECT_TRUE(std::holds_alternative<float>(t.cell(4, HighLevel)));
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(t.cell(4, LoadImpedance)));
    EXPECT_TRUE(std::holds_alternative<std::int16_t>(t.cell(4, GpibAddress)));
    EXPECT_EQ(t.readRow(3), PGRow{});

    EXPECT_THROW(t.writeRow(5, r), std::out_of_range);
    EXPECT_THROW(t.writeRow(-1, r), std::out_of_range);
    // Each bad row or column index throws out_of_range, through the const overload as well.
    EXPECT_THROW(t.cell(0, 9), std::out_of_range);
    EXPECT_THROW(t.cell(5, 0), std::out_of_range);
    EXPECT_THROW(std::as_const(t).cell(-1, 0), std::out_of_range);
    EXPECT_THROW(PGTable().readRow(0), std::out_of_range);
    EXPECT_THROW(t.resize(-1), std::invalid_argument);
}

// expected/pg_cells.txt: what the row reader makes of a cell of each type in each column.
TEST(PGTable, CellsOfEveryTypeReadBackOrRaiseTheRightError) {
    for (const auto& r : testing_support::tableRows("pg_cells.txt")) {
        SCOPED_TRACE(r[0] + " " + r[1] + " '" + r[2] + "'");
        PGTable t(1);
        const int column = std::stoi(r[0]);
        // The tag in the second cell picks the stored type; the same cell text is then read back
        // through the row reader.
        t.cell(0, column) = r[1] == "s"   ? PGCell(r[2])
                            : r[1] == "d" ? PGCell(std::stod(r[2]))
                                          : PGCell(std::int16_t(std::stoi(r[2])));
        std::string got;
        try {
            const PGRow p = t.readRow(0);
            // The expected cell is either the read value printed by generalText or the name of the
            // exception raised.
            got = generalText(column == GpibAddress     ? p.gpibAddress
                              : column == LoadImpedance ? p.loadImpedance
                              : column == HighLevel     ? p.highLevel
                                                        : p.master);
        } catch (const RangeError& e) {
            got = std::string("RangeError ") + e.what();
        } catch (const std::invalid_argument&) {
            got = "invalid";
        }
        EXPECT_EQ(got, r[3]);
    }
}

}  // namespace
}  // namespace zp
