#include <gtest/gtest.h>

#include <cmath>

#include "profile/profile_format.h"

namespace zp {
namespace {

TEST(FAtan2, FollowsItsTableInEveryQuadrantAndOnTheAxes) {
    struct Case {
        double x, y, degrees;
    };
    const Case cases[] = {
        {1, 1, 45},   {-1, 1, 135}, {-1, -1, -135}, {1, -1, -45},      {0, 2, 90},
        {0, -2, -90}, {-3, 0, 180}, {3, 0, 0},      {-1, 1e-300, 180},  // the upper half's limit
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FAtan2(c.x, c.y), c.degrees, 1e-12) << c.x << ", " << c.y;
}

TEST(FAtan2, TheOriginAndNonNumbersHaveNoAngle) {
    EXPECT_TRUE(std::isnan(FAtan2(0, 0)));
    EXPECT_TRUE(std::isnan(FAtan2(-0.0, 0)));
    EXPECT_TRUE(std::isnan(FAtan2(NAN, 1)));
}

TEST(PlotValues, EachFormatAndItsGaps) {
    const ProfileData data{{10, 0}, {0, 0}, {3, -4}, {0, 0.1}};
    const std::vector<double> logMag = plotValues(data, 0);
    ASSERT_EQ(logMag.size(), 4u);
    EXPECT_DOUBLE_EQ(logMag[0], 20.0);
    EXPECT_TRUE(std::isnan(logMag[1])) << "zero magnitude is a gap, not -inf";
    EXPECT_NEAR(logMag[2], 20 * std::log10(5.0), 1e-12);
    EXPECT_NEAR(logMag[3], -20.0, 1e-12);

    EXPECT_EQ(plotValues(data, 1), (std::vector<double>{10, 0, 5, 0.1}));

    const std::vector<double> phase = plotValues(data, 2);
    EXPECT_DOUBLE_EQ(phase[0], 0.0);
    EXPECT_TRUE(std::isnan(phase[1]));
    EXPECT_NEAR(phase[2], -53.13010235415598, 1e-9);
    EXPECT_DOUBLE_EQ(phase[3], 90.0);
}

TEST(PlotValues, AnUnknownFormatGivesZerosAndNoDataGivesNoValues) {
    const ProfileData data{{1, 1}, {0, 0}};
    EXPECT_EQ(plotValues(data, 3), (std::vector<double>{0, 0}));
    EXPECT_EQ(plotValues(data, -1), (std::vector<double>{0, 0}));
    EXPECT_TRUE(plotValues({}, 0).empty());
}

}  // namespace
}  // namespace zp
