/*
 * Checks the default timing solver against a golden table, then checks that the out-parameter
 * adapters write the same results as the value forms. The first test reads each row of
 * timing_solutions.txt and dispatches on column 0 to SolveReceiver, SolveExternal, SolveInternal
 * or SolveInternalGated. It renders the outcome with the text helpers and compares it with the
 * row's last cell. The second test seeds every output with a stale value, so each check proves
 * that value was overwritten.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/numeric.h"
#include "core/table_rows.h"
#include "core/timing_solver.h"

namespace zp {
namespace {

using List = std::vector<std::int32_t>;

// Puts spaces only between values, never before the first one.
std::string text(std::initializer_list<double> values) {
    std::string out;
    for (const double v : values) out += (out.empty() ? "" : " ") + generalText(v);
    return out;
}
// Each list opens with ';' and puts a space before every element, so {10, 1} reads "; 10 1" and an
// empty list reads ";", which keeps list boundaries visible in the joined text.
std::string text(const List& list) {
    std::string out;
    for (const std::int32_t v : list) out += " " + std::to_string(v);
    return ";" + out;
}

// expected/timing_solutions.txt: a request per row and the solution as text; a PRF of 0 is no
// solution.
TEST(DefaultSolver, SolutionTable) {
    auto s = makeDefaultSolver();
    const auto rows = testing_support::tableRows("timing_solutions.txt");
    // Pinning the row count makes a truncated or extended table fail here instead of quietly
    // testing a different set of cases.
    ASSERT_EQ(rows.size(), 39u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0] + " " + r[1] + " Hz, " + r[2] + " Hz");
        const double prf = std::stod(r[1]);
        // Any text in column 3 other than "fixed" means a free PRF.
        const Bool16 fixed = toBool16(r[3] == "fixed");
        // The optional column 4 is the converter delay for external rows and the pulse clock for
        // internal ones; it is 0 when absent.
        const double d4 = r.size() > 4 ? std::stod(r[4]) : 0;
        std::string got;
        if (r[0] == "receiver") {
            // If the call returns without writing, the result shows as -1.
            std::int16_t rx = -1;
            try {
                // An invalid_argument is recorded as the text "invalid", so refused requests are
                // table rows like any other.
                s->SolveReceiver(prf, std::stod(r[2]), rx);
                got = std::to_string(rx);
            } catch (const std::invalid_argument&) {
                got = "invalid";
            }
        } else if (r[0] == "external") {
            const ExternalSolution o = s->SolveExternal(
                {.prf = prf, .ifbwHz = std::stoi(r[2]), .converterDelay = d4, .fixedPrf = fixed});
            got =
                text({o.prf, double(o.ifbwHz), double(o.ifCount), o.freqOffset, o.converterDelay});
        } else {
            // Rows of any other kind are internal. "internal" calls SolveInternal; every other
            // kind calls the gated form, with gate times from columns 5 and 6.
            const InternalRequest in{
                .prf = prf, .ifbw = std::stod(r[2]), .pulseClockHz = d4, .fixedPrf = fixed};
            const InternalSolution o =
                r[0] == "internal" ? s->SolveInternal(in)
                                   : s->SolveInternalGated(in, {std::stod(r[5]), std::stod(r[6])});
            got = text({o.prf, o.ifbw, o.time1, o.time2, o.pulseClockHz}) + text(o.list1) +
                  text(o.list2) + text(o.list3) + "; " +
                  text({o.gate.time1, o.gate.time2, double(o.gate.ticks)});
        }
        // The expected text is always the last cell, whatever the row's width.
        EXPECT_EQ(got, r.back());
    }
}

// The out-parameter forms write every result, also the ones a caller passed in stale.
TEST(TimingSolverAdapters, OutParameterFormsWriteTheValueFormsResults) {
    auto s = makeDefaultSolver();
    double prf = 5000, offset = -1, delay = 6.2e-6;
    std::int32_t ifCount = -1, ifbwHz = 3000;
    // Outputs seeded with -1 must come back written; ifbwHz goes in as 3000 and must come back as
    // 2500.
    s->SolveExternal(prf, ifCount, ifbwHz, offset, delay, 0, kTrue, kTrue);
    EXPECT_EQ(std::tuple(prf, ifCount, ifbwHz, offset, delay),
              std::tuple(5000.0, 2, 2500, 0.0, 6.2e-6));

    double ifbw = 500, time1 = -1, time2 = -1, clock = 100e6, gated1 = -1, gated2 = -1;
    std::int32_t ticks = -1;
    List l1{7}, l2{7}, l3{7};
    // time2 comes before time1 in the argument order, and each list starts as {7}, so the checks
    // below prove the lists were replaced, not appended to.
    s->SolveInternalGated(prf, ifbw, time2, time1, clock, l1, l2, l3, kTrue, 2e-6, 1e-6, gated1,
                          gated2, ticks);
    EXPECT_EQ(std::tuple(prf, ifbw, time1, time2, clock),
              std::tuple(5000.0, 500.0, 500.0, 500.0, 100e6));
    EXPECT_EQ(std::tuple(l1, l2, l3), std::tuple(List{10, 1}, List{1, 1}, List{20000, 10}));
    EXPECT_EQ(std::tuple(gated1, gated2, ticks), std::tuple(2e-6, 1e-6, 100));

    prf = 0;  // no solution: every further result cleared, the IF bandwidth kept
    s->SolveInternal(prf, ifbw, time2, time1, clock, l1, l2, l3, kTrue);
    // The IF bandwidth keeps its 500 while PRF, time1 and time2 read 0.
    EXPECT_EQ(std::tuple(prf, ifbw, time1, time2), std::tuple(0.0, 500.0, 0.0, 0.0));
    EXPECT_TRUE(l1.empty() && l2.empty() && l3.empty());
}

}  // namespace
}  // namespace zp
