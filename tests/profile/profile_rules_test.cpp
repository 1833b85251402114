// The step count, the points rule and the 340-degree rule.

#include <cmath>
#include <limits>

#include "core/numeric.h"
#include "forms/golden.h"
#include "profile/profile_rules.h"
#include "profile/profile_sweep.h"

namespace zp {
namespace {

using Limits = std::numeric_limits<std::int64_t>;

// Ties round to even, in 64 bits; what is no count is refused.
TEST(ProfileRules, StepCountPointsRuleAndThreeHundredFortyDegrees) {
    test::Golden g(__FILE__);
    const double two63 = 9223372036854775808.0, nan = std::nan(""), inf = INFINITY;
    const double cases[][3] = {
        {0, 10e-6, 1e-6}, {0, 10e-6, 3e-6}, {0, 2.5, 1},   {0, 3.5, 1},        {10, 0, 1},
        {0, 2.5, 1e-9},   {0, -two63, 1},   {0, two63, 1}, {0, 1e300, 1e-300}, {0, 1, 0},
        {nan, 1, 1},      {0, 1, nan},      {0, inf, 1},   {-inf, 1, 1},       {0, 1, inf},
    };
    for (const auto& [start, stop, step] : cases) {
        std::int64_t n = 0;
        g(stop, step, test::thrown<RangeError>([&] { n = stepCount(start, stop, step); }), n);
    }
    for (const std::int64_t steps :
         {Limits::min(), -1L, 0L, 1L, 15999L, 16000L, 2500000000L, Limits::max()})
        g(steps, pointsRuleRefusal(steps));
    // 342 and 338.4 degrees at 1 kHz; exact ties at 339.5 (to 340) and 338.5 (to 338).
    const double late[][2] = {
        {0.95e-3, 1000},  {0.94e-3, 1000},  {339.5 / 360, 1},
        {340.5 / 360, 1}, {338.5 / 360, 1}, {0, 1000},
    };
    for (const auto& [t, prf] : late)
        g(t, prf, isTooLateFor340Degrees(t, prf), pullBackTo340Degrees(t, prf));
}

}  // namespace
}  // namespace zp
