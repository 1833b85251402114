#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/numeric.h"
#include "core/table_rows.h"

namespace zp {
namespace {

using testing_support::exact;

TEST(FLog10, QuotientOfNaturalLogarithmsFallsShortAtPowersOfTen) {
    EXPECT_EQ(FLog10(1000), 2.9999999999999996);
    EXPECT_EQ(std::floor(FLog10(10000)), 4.0);
    EXPECT_EQ(std::floor(FLog10(0.001)), -3.0);
}

std::string evaluate(const std::vector<std::string>& r) {
    const double in = r[0] == "parseNumber" ? 0 : std::stod(r[1]);
    try {
        if (r[0] == "roundHalfEven") {
            const int decimals = std::stoi(r[2]);
            return exact(decimals == 0 ? roundHalfEven(in) : roundHalfEven(in, decimals));
        }
        if (r[0] == "SNormalizeValue") return exact(SNormalizeValue(in, r[2] == "stepped"));
        if (r[0] == "generalText") return generalText(in);
        if (r[0] == "plainDecimalText") return plainDecimalText(in);
        if (r[0] == "singleText") return singleText(std::stof(r[1]));
        if (r[0] == "exportText") return exportText(in);
        if (r[0] == "toInt16") return std::to_string(toInt16(in));
        if (r[0] == "toInt32") return std::to_string(toInt32(in));
        const auto parsed = parseNumber(r[1]);
        return parsed ? exact(*parsed) : "none";
    } catch (const RangeError& e) {
        return std::string("RangeError ") + e.what();
    }
}

// Rounding, normalising, conversions and every text form, from expected/number_texts.txt.
TEST(NumberTable, RoundingNormalisingConversionsAndTexts) {
    const auto rows = testing_support::tableRows("number_texts.txt");
    ASSERT_EQ(rows.size(), 80u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0] + "(" + r[1] + ")");
        const bool numeric =
            r[0] == "roundHalfEven" || r[0] == "SNormalizeValue" || r[0] == "parseNumber";
        EXPECT_EQ(evaluate(r), numeric ? testing_support::cellText(r.back()) : r.back());
    }
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));
    EXPECT_EQ(parseNumber("\t7\r\n"), 7.0);
    EXPECT_EQ(parseNumber(std::string_view("1e51", 3)), 1e5);  // the text ends where its view does
    for (double v : {1.0, 12.5, 9.99e-5, 1.5e-6, 165e6, 3.4e-9, 1e18, 123.456789012345}) {
        EXPECT_EQ(parseNumber(generalText(v)), v) << generalText(v);
    }
}

}  // namespace
}  // namespace zp
