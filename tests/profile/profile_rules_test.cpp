// The rules of the profile window without instruments: the step count, the points rule and the
// 340-degree rule; the phase format's angle in every quadrant and on the axes and each format's
// values, gaps included; the gate rows of every parameter on both layouts.

#include <cmath>
#include <limits>

#include "core/numeric.h"
#include "forms/golden.h"
#include "profile/param_gates.h"
#include "profile/profile_format.h"
#include "profile/profile_rules.h"
#include "profile/profile_sweep.h"

using namespace zp;

using Limits = std::numeric_limits<std::int64_t>;

// Ties round to even, in 64 bits; what is no count is refused.
TEST(ProfileRules, StepCountPointsRuleAndThreeHundredFortyDegrees) {
    test::Golden g(__FILE__);
    const double two63 = 9223372036854775808.0, nan = std::nan(""), inf = INFINITY;
    const double cases[][3] = {{0, 10e-6, 1e-6},   {0, 10e-6, 3e-6}, {0, 2.5, 1},    {0, 3.5, 1},
                               {10, 0, 1},         {0, 2.5, 1e-9},   {0, -two63, 1}, {0, two63, 1},
                               {0, 1e300, 1e-300}, {0, 1, 0},        {nan, 1, 1},    {0, 1, nan},
                               {0, inf, 1},        {-inf, 1, 1},     {0, 1, inf}};
    for (const auto& [start, stop, step] : cases)  // a count is noted before its case
        g(stop, step, test::thrown<RangeError>([&] { g("count", stepCount(start, stop, step)); }));
    for (const std::int64_t steps :
         {Limits::min(), -1L, 0L, 1L, 15999L, 16000L, 2500000000L, Limits::max()})
        g(steps, pointsRuleRefusal(steps));
    // 342 and 338.4 degrees at 1 kHz; exact ties at 339.5 (to 340) and 338.5 (to 338).
    const double late[][2] = {{0.95e-3, 1000},  {0.94e-3, 1000},  {339.5 / 360, 1},
                              {340.5 / 360, 1}, {338.5 / 360, 1}, {0, 1000}};
    for (const auto& [t, prf] : late)
        g(t, prf, isTooLateFor340Degrees(t, prf), pullBackTo340Degrees(t, prf));
}

TEST(PlotValues, TheAngleAndEachFormatWithItsGaps) {
    test::Golden g(__FILE__);
    // The last three points: the upper half's limit, the origin and no number have no angle.
    const double points[][2] = {{1, 1},  {-1, 1}, {-2, -1},     {1, -1}, {0, 2},    {0, -2},
                                {-3, 0}, {3, 0},  {-1, 1e-300}, {0, 0},  {-0.0, 0}, {NAN, 1}};
    for (const auto& [x, y] : points) g(x, y, FAtan2(x, y));
    const ProfileData data{{10, 0}, {0, 0}, {3, -4}, {0, 0.1}, {1, 1}};
    for (const int format : {0, 1, 2, 3, -1})
        g(format, plotValues(data, format));  // zeros: unknown
    EXPECT_TRUE(plotValues({}, 0).empty());
}

TEST(SParamGates, EveryParameterOnBothLayouts) {
    test::Golden g(__FILE__);
    for (const char* p :
         {"A",   "B",   "C",   "D",   "R",   "R1",  "R2",  "R3",  "R4",  "S11",  "S21", "S31",
          "S41", "S12", "S22", "S32", "S42", "S13", "S14", "S23", "S24", "S33",  "S34", "S43",
          "S44", "",    "E",   "R0",  "R5",  "S15", "S51", "S10", "s21", "S211", "X21", "AB"}) {
        const GateRows two = SParamGates(p, false), four = SParamGates(p, true);
        g(p, two.testRow, two.refRow, four.testRow, four.refRow);
    }
}
