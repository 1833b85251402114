#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/numeric.h"
#include "core/pg_table.h"

namespace zp {
namespace {

TEST(PGTable, WriterStoresColumnTypesAndReaderGivesThemBack) {
    const PGRow r{.gateOutput = 2,
                  .gpibAddress = 14,
                  .master = kTrue,
                  .enabled = kChecked,
                  .highLevel = 2.5f,
                  .lowLevel = -0.5f,
                  .loadImpedance = 50,
                  .intPGOutput = 3};
    PGTable t(5);
    t.writeRow(4, r);
    EXPECT_EQ(t.readRow(4), r);
    EXPECT_TRUE(std::holds_alternative<float>(t.cell(4, HighLevel)));
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(t.cell(4, LoadImpedance)));
    EXPECT_TRUE(std::holds_alternative<std::int16_t>(t.cell(4, GpibAddress)));
    EXPECT_EQ(t.readRow(3), PGRow{});

    EXPECT_THROW(t.writeRow(5, r), std::out_of_range);
    EXPECT_THROW(t.writeRow(-1, r), std::out_of_range);
    EXPECT_THROW(t.cell(0, 9), std::out_of_range);
    EXPECT_THROW(t.cell(5, 0), std::out_of_range);
    EXPECT_THROW(std::as_const(t).cell(-1, 0), std::out_of_range);
    EXPECT_THROW(PGTable().readRow(0), std::out_of_range);
    EXPECT_THROW(t.resize(-1), std::invalid_argument);
}

// Numbers and texts round half to even; booleans read from texts and numbers in Master only.
TEST(PGTable, CellsOfEveryTypeReadBackOrRaiseTheRightError) {
    using S = std::string;
    const struct {
        int column;
        PGCell cell;
        double value;  // NAN: std::invalid_argument, INFINITY: RangeError
    } cases[] = {
        {GpibAddress, 11.5, 12},
        {GpibAddress, 12.5, 12},
        {GpibAddress, S("12.5"), 12},
        {GpibAddress, S(" 13 "), 13},
        {LoadImpedance, 49.5, 50},
        {HighLevel, S(" 3.3 "), 3.3f},
        {Master, S("True"), kTrue},
        {Master, S("false"), kFalse},
        {Master, S("-1"), kTrue},
        {Master, S(" TRUE "), kTrue},
        {Master, std::int16_t{1}, kTrue},
        {Master, 0.0, kFalse},
        {GpibAddress, S("abc"), NAN},
        {GpibAddress, S("12abc"), NAN},
        {GpibAddress, S(""), NAN},
        {Master, S("yes"), NAN},
        {Master, S("Trux"), NAN},
        {Master, S("Falsy"), NAN},
        {Enabled, S("True"), NAN},
        {LoadImpedance, S("1e12"), INFINITY},
        {HighLevel, std::nan(""), INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        PGTable t(1);
        t.cell(0, c.column) = c.cell;
        if (std::isnan(c.value)) {
            EXPECT_THROW(t.readRow(0), std::invalid_argument);
        } else if (std::isinf(c.value)) {
            EXPECT_THROW(t.readRow(0), RangeError);
        } else {
            const PGRow r = t.readRow(0);
            const double got = c.column == GpibAddress     ? r.gpibAddress
                               : c.column == LoadImpedance ? r.loadImpedance
                               : c.column == HighLevel     ? r.highLevel
                                                           : r.master;
            EXPECT_EQ(got, c.value);
        }
    }
    PGTable t(1);
    t.cell(0, GpibAddress) = 40000.0;
    try {
        t.readRow(0);
        FAIL() << "no RangeError";
    } catch (const RangeError& e) {
        EXPECT_NE(std::string(e.what()).find("GpibAddress"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace zp
