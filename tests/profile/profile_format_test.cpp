// The angle of the phase format in every quadrant and on the axes, and each format's values, gaps
// included.

#include <cmath>

#include "forms/golden.h"
#include "profile/profile_format.h"

namespace zp {
namespace {

TEST(PlotValues, TheAngleAndEachFormatWithItsGaps) {
    test::Golden g(__FILE__);
    // The last three points: the upper half's limit, the origin and no number have no angle.
    const double points[][2] = {
        {1, 1},  {-1, 1}, {-2, -1},     {1, -1}, {0, 2},    {0, -2},
        {-3, 0}, {3, 0},  {-1, 1e-300}, {0, 0},  {-0.0, 0}, {NAN, 1},
    };
    for (const auto& [x, y] : points) g(x, y, FAtan2(x, y));
    const ProfileData data{{10, 0}, {0, 0}, {3, -4}, {0, 0.1}, {1, 1}};
    for (const int format : {0, 1, 2, 3, -1})
        g(format, plotValues(data, format));  // zeros: unknown
    EXPECT_TRUE(plotValues({}, 0).empty());
}

}  // namespace
}  // namespace zp
