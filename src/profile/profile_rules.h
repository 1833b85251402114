#pragma once
// The counting and timing rules the profile window and its sweep share.

#include <cstdint>

namespace zp {

// The number of delay steps from start to stop: round((stop - start) / step), ties to even, in 64
// bits. Throws RangeError, saying what was expected, when the quotient is not a number (step 0,
// NaN, infinite values) or does not fit in 64 bits.
std::int64_t stepCount(double start, double stop, double step);

// The fewest and most points a sweep may take (points = steps + 1).
inline constexpr std::int64_t kMinProfilePoints = 2;
inline constexpr std::int64_t kMaxProfilePoints = 16000;

// The 340-degree rule: a time is too late when round(t x PRF x 360), ties to even, is 340 or
// more; such a time becomes 340 / (360 x PRF), that is 340/360 of the pulse period.
bool isTooLateFor340Degrees(double seconds, double prf);
double pullBackTo340Degrees(double seconds, double prf);

}  // namespace zp
