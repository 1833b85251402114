// The step count, the points rule and the 340-degree rule.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/numeric.h"
#include "profile/profile_rules.h"
#include "profile/profile_sweep.h"

namespace zp {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(StepCount, RoundsTiesToEvenIn64BitsAndRefusesWhatIsNoCount) {
    const double two63 = 9223372036854775808.0, nan = std::nan(""), inf = INFINITY;
    struct Case {
        double start, stop, step;
        std::int64_t steps;  // -1: refused
    };
    const Case cases[] = {
        {0, 10e-6, 1e-6, 10}, {0, 10e-6, 3e-6, 3}, {0, 2.5, 1, 2},
        {0, 3.5, 1, 4},       {10, 0, 1, -10},     {0, 2.5, 1e-9, 2500000000},
        {0, -two63, 1, kMin}, {0, two63, 1, -1},   {0, 1e300, 1e-300, -1},
        {0, 1, 0, -1},        {nan, 1, 1, -1},     {0, 1, nan, -1},
        {0, inf, 1, -1},      {-inf, 1, 1, -1},    {0, 1, inf, -1},
    };
    for (const Case& c : cases) {
        if (c.steps != -1) {
            EXPECT_EQ(stepCount(c.start, c.stop, c.step), c.steps) << c.stop << " / " << c.step;
        } else {
            EXPECT_THROW(stepCount(c.start, c.stop, c.step), RangeError) << c.stop << " " << c.step;
        }
    }
    try {
        stepCount(0, 1, 0);
    } catch (const RangeError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The number of steps (stop - start) / step cannot be counted: start 0, stop 1, "
                  "step 0; expected finite values and a step other than 0.");
    }
}

TEST(PointsRule, TwoTo16000PointsPass) {
    const std::string refused = "The number of points must be less than 16001 and greater than 1";
    for (const std::int64_t steps : {1, 15999}) EXPECT_EQ(pointsRuleRefusal(steps), std::nullopt);
    for (const std::int64_t steps :
         {0L, -1L, 16000L, 2500000000L, kMin, std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_EQ(pointsRuleRefusal(steps), refused) << steps;
    }
}

TEST(ThreeHundredFortyDegrees, LateTimesArePulledBackToThreeHundredFortyDegrees) {
    struct Case {
        double t, prf;
        bool late;
    };
    // 342 and 338.4 degrees at 1 kHz; exact ties at 339.5 (to 340) and 338.5 (to 338).
    const Case cases[] = {{0.95e-3, 1000, true},  {0.94e-3, 1000, false},  {339.5 / 360, 1, true},
                          {340.5 / 360, 1, true}, {338.5 / 360, 1, false}, {0, 1000, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isTooLateFor340Degrees(c.t, c.prf), c.late) << c.t;
        EXPECT_EQ(pullBackTo340Degrees(c.t, c.prf), c.late ? 340.0 / (360.0 * c.prf) : c.t);
    }
}

}  // namespace
}  // namespace zp
