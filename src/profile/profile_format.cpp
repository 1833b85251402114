/*
 * Turns each measured complex point into the number the trace draws: magnitude in dB, linear
 * magnitude or phase in degrees, with NaN marking points that have no value in the chosen format.
 */
#include "profile/profile_format.h"

#include <cmath>
#include <limits>

#include "core/numeric.h"

namespace zp {

namespace {
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
}

double FAtan2(double x, double y) {
    const double pi = 4.0 * std::atan(1.0);
    double r = kNoValue;
    if (x > 0) {
        r = std::atan(y / x);
    } else if (x < 0) {
        // y zero joins the upper half, so the axis reads +180 rather than -180.
        r = y < 0 ? std::atan(y / x) - pi : std::atan(y / x) + pi;
    } else if (x == 0) {
        if (y < 0) r = -pi / 2;
        if (y > 0) r = pi / 2;
    }
    // At the origin r stays NaN and the conversion keeps it NaN; for x = -1, y = 0 the result is
    // atan(-0) + pi, so 180.
    return r * 180.0 / pi;
}

std::vector<double> plotValues(const ProfileData& data, int formatCode) {
    std::vector<double> y(data.size(), 0.0);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double re = data[i].re;
        const double im = data[i].im;
        const double m = std::sqrt(std::pow(re, 2) + std::pow(im, 2));
        switch (formatCode) {
            case 0:
                // For 0.5 + 0i, m = 0.5 gives 20 x FLog10(0.5), about -6.02 dB.
                y[i] = m == 0 ? kNoValue : 20.0 * FLog10(m);
                break;
            case 1:
                y[i] = m;
                break;
            case 2:
                y[i] = FAtan2(re, im);
                break;
            // Other codes keep the 0.0 the vector started with.
            default:
                break;
        }
    }
    return y;
}

}  // namespace zp
