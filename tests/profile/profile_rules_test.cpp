// The step count, the points rule and the 340-degree rule.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/numeric.h"
#include "profile/profile_rules.h"
#include "profile/profile_sweep.h"

namespace zp {
namespace {

TEST(StepCount, RoundsTiesToEvenIn64Bits) {
    struct Case {
        double start, stop, step;
        std::int64_t steps;
    };
    const Case cases[] = {
        {0, 10e-6, 1e-6, 10},
        {0, 10e-6, 3e-6, 3},  // 3.33: the last point lies at 9 us
        {0, 2.5, 1, 2},       // ties to even, not away from zero
        {0, 3.5, 1, 4},
        {0, 0.5, 1, 0},
        {10, 0, 1, -10},             // stop before start counts down; the points rule refuses it
        {0, 2.5, 1e-9, 2500000000},  // beyond 32 bits, no wrap
        {0, -9223372036854775808.0, 1, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepCount(c.start, c.stop, c.step), c.steps) << c.stop << " / " << c.step;
    }
}

TEST(StepCount, RefusesWhatIsNoNumberOrDoesNotFit) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][3] = {{0, 1, 0},
                               {0, 0, 0},
                               {nan, 1, 1},
                               {0, 1, nan},
                               {0, inf, 1},
                               {0, 1e19, 1},
                               {0, 9223372036854775808.0, 1}};
    for (const auto& c : cases) {
        EXPECT_THROW(stepCount(c[0], c[1], c[2]), RangeError) << c[0] << " " << c[1] << " " << c[2];
    }
    try {
        stepCount(0, 1, 0);
        FAIL();
    } catch (const RangeError& e) {
        EXPECT_NE(std::string(e.what()).find("a step other than 0"), std::string::npos) << e.what();
    }
}

TEST(PointsRule, TwoTo16000PointsPass) {
    const std::string message = "The number of points must be less than 16001 and greater than 1";
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    for (const std::int64_t steps : {std::int64_t{1}, std::int64_t{15999}}) {
        EXPECT_EQ(pointsRuleRefusal(steps), std::nullopt) << steps;
    }
    for (const std::int64_t steps : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{16000},
                                     std::int64_t{2500000000}, max, min}) {
        EXPECT_EQ(pointsRuleRefusal(steps), message) << steps;
    }
}

TEST(ThreeHundredFortyDegrees, LateTimesArePulledBackToThreeHundredFortyDegrees) {
    struct Case {
        double t, prf;
        bool late;
    };
    const Case cases[] = {
        {0.95e-3, 1000, true},    // 342 degrees
        {0.94e-3, 1000, false},   // 338.4 degrees
        {339.5 / 360, 1, true},   // a tie rounds to 340
        {340.5 / 360, 1, true},   // rounds to 340 (even)
        {338.5 / 360, 1, false},  // a tie rounds to 338
        {0, 1000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isTooLateFor340Degrees(c.t, c.prf), c.late) << c.t;
        EXPECT_EQ(pullBackTo340Degrees(c.t, c.prf), c.late ? 340.0 / (360.0 * c.prf) : c.t);
    }
}

}  // namespace
}  // namespace zp
