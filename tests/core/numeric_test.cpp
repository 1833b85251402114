#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/numeric.h"
#include "core/table_rows.h"

namespace zp {
namespace {

TEST(FLog10, QuotientOfNaturalLogarithmsFallsShortAtPowersOfTen) {
    EXPECT_EQ(FLog10(1000), 2.9999999999999996);
    EXPECT_EQ(std::floor(FLog10(10000)), 4.0);
    EXPECT_EQ(std::floor(FLog10(0.001)), -3.0);
}

// Rounding, normalising and every text form, from expected/number_texts.txt.
TEST(NumberTable, RoundingNormalisingAndTexts) {
    const auto rows = testing_support::tableRows("number_texts.txt");
    ASSERT_EQ(rows.size(), 51u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0] + "(" + r[1] + ")");
        const double in = std::stod(r[1]);
        if (r[0] == "roundHalfEven") {
            const int decimals = std::stoi(r[2]);
            EXPECT_EQ(decimals == 0 ? roundHalfEven(in) : roundHalfEven(in, decimals),
                      std::stod(r[3]));
        } else if (r[0] == "SNormalizeValue") {
            EXPECT_EQ(SNormalizeValue(in, r[2] == "stepped"), std::stod(r[3]));
        } else {
            const std::string text = r[0] == "generalText"        ? generalText(in)
                                     : r[0] == "plainDecimalText" ? plainDecimalText(in)
                                     : r[0] == "singleText"       ? singleText(std::stof(r[1]))
                                                                  : exportText(in);
            EXPECT_EQ(text, r[2]);
        }
    }
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));
    for (double v : {1.0, 12.5, 9.99e-5, 1.5e-6, 165e6, 3.4e-9, 1e18, 123.456789012345}) {
        EXPECT_EQ(parseNumber(generalText(v)), v) << generalText(v);
    }
}

TEST(WholeNumberConversion, RoundsAndRefusesOutOfRange) {
    EXPECT_EQ(toInt16(32767.4), 32767);
    EXPECT_THROW(toInt16(32767.5), RangeError);  // ties to even: 32768
    EXPECT_EQ(toInt16(-32768.5), -32768);
    EXPECT_THROW(toInt16(-32769), RangeError);
    EXPECT_EQ(toInt16(11.5), 12);
    EXPECT_THROW(toInt16(std::nan("")), RangeError);
    EXPECT_THROW(toInt32(std::numeric_limits<double>::infinity()), RangeError);
    EXPECT_EQ(toInt32(2147483647.0), 2147483647);
    EXPECT_THROW(toInt32(2147483647.5), RangeError);
    try {
        toInt16(40000);
        FAIL() << "no RangeError";
    } catch (const RangeError& e) {
        EXPECT_STREQ(e.what(), "value 40000 is outside the 16-bit range -32768 to 32767");
    }
}

TEST(ParseNumber, WholeTextOnly) {
    EXPECT_EQ(parseNumber(" -2.5E-07 "), -2.5e-7);
    EXPECT_EQ(parseNumber("+3"), 3.0);
    EXPECT_EQ(parseNumber("1.e-3"), 1e-3);
    EXPECT_EQ(parseNumber(".5"), 0.5);
    EXPECT_EQ(parseNumber("\t7\r\n"), 7.0);
    EXPECT_EQ(parseNumber(std::string_view("1e51", 3)), 1e5);  // the text ends where its view does
    for (const char* bad : {"", "   ", "1.2.3", "12abc", "nan", "inf", "0x10", "1e", "e5", ".",
                            "+-1", "1 2", "1,5", "1e400", "5 V"}) {
        EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace zp
