/*
 * Counts the delay steps of a sweep, checks that count against the allowed number of points, and
 * applies the 340-degree limit on gate times. stepCount throws a RangeError naming its inputs for
 * any quotient it cannot turn into a 64-bit integer.
 */
#include "profile/profile_rules.h"

#include <cmath>
#include <string>

#include "core/numeric.h"
#include "profile/profile_sweep.h"

namespace zp {

std::int64_t stepCount(double start, double stop, double step) {
    if (!std::isfinite(start) || !std::isfinite(stop) || !std::isfinite(step) || step == 0.0) {
        throw RangeError("The number of steps (stop - start) / step cannot be counted: start " +
                         generalText(start) + ", stop " + generalText(stop) + ", step " +
                         generalText(step) + "; expected finite values and a step other than 0.");
    }
    // For example, start 0, stop 1 us and step 10 ns give 100 steps.
    const double steps = roundHalfEven((stop - start) / step);
    // 2^63 is exact as a double; every double below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    // The negated test also rejects an infinite quotient, from a huge span or a tiny step; -2^63
    // itself fits.
    if (!(steps >= -kLimit && steps < kLimit)) {
        throw RangeError("The number of steps (stop - start) / step = " + generalText(steps) +
                         " does not fit in a 64-bit count; expected at most " +
                         generalText(kLimit) + " steps.");
    }
    return static_cast<std::int64_t>(steps);
}

std::optional<std::string> pointsRuleRefusal(std::int64_t steps) {
    // Compared as steps so that the largest count cannot overflow when one is added.
    if (steps >= kMinProfilePoints - 1 && steps <= kMaxProfilePoints - 1) return std::nullopt;
    return "The number of points must be less than 16001 and greater than 1";
}

bool isTooLateFor340Degrees(double seconds, double prf) {
    // With PRF 1 kHz, t = 0.95 ms gives 342, which is too late; the pull-back then gives 340 /
    // 360000 s, about 944 us.
    return roundHalfEven(seconds * prf * 360.0) >= 340.0;
}

double pullBackTo340Degrees(double seconds, double prf) {
    return isTooLateFor340Degrees(seconds, prf) ? 340.0 / (360.0 * prf) : seconds;
}

}  // namespace zp
