#pragma once
// From measured complex points to the values the trace shows, in one of the three data formats.

#include <vector>

#include "profile/profile_sweep.h"

namespace zp {

enum class DataFormat { LogMag = 0, LinMag = 1, Phase = 2 };

// The four-quadrant arctangent of y over x in degrees (-180 to +180); x the real part, y the
// imaginary part. The origin has no angle: it gives NaN (a gap in the trace). For x negative and y
// zero it gives +180.
double FAtan2(double x, double y);

// One value per point: 20 log10 |z| (dB), |z|, or the phase in degrees. A point without a value
// in its format (zero magnitude in Log Mag, the origin in Phase) is NaN and is drawn as a gap.
// A format code outside 0 to 2 gives zeros.
std::vector<double> plotValues(const ProfileData& data, int formatCode);

}  // namespace zp
