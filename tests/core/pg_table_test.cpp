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
    const auto read = [](int column, PGCell cell) -> std::string {
        PGTable t(1);
        t.cell(0, column) = std::move(cell);
        try {
            const PGRow r = t.readRow(0);
            return generalText(column == GpibAddress     ? r.gpibAddress
                               : column == LoadImpedance ? r.loadImpedance
                               : column == HighLevel     ? r.highLevel
                                                         : r.master);
        } catch (const RangeError& e) {
            return S("RangeError ") + e.what();
        } catch (const std::invalid_argument&) {
            return "invalid";
        }
    };
    EXPECT_EQ(read(GpibAddress, 11.5), "12");
    EXPECT_EQ(read(GpibAddress, 12.5), "12");
    EXPECT_EQ(read(GpibAddress, S("12.5")), "12");
    EXPECT_EQ(read(GpibAddress, S(" 13 ")), "13");
    EXPECT_EQ(read(LoadImpedance, 49.5), "50");
    EXPECT_EQ(read(HighLevel, S(" 3.3 ")), generalText(3.3f));
    EXPECT_EQ(read(Master, S("True")), "-1");
    EXPECT_EQ(read(Master, S("false")), "0");
    EXPECT_EQ(read(Master, S("-1")), "-1");
    EXPECT_EQ(read(Master, S(" TRUE ")), "-1");
    EXPECT_EQ(read(Master, std::int16_t{1}), "-1");
    EXPECT_EQ(read(Master, 0.0), "0");
    for (const char* bad : {"abc", "12abc", ""}) EXPECT_EQ(read(GpibAddress, S(bad)), "invalid");
    for (const char* bad : {"yes", "Trux", "Falsy"}) EXPECT_EQ(read(Master, S(bad)), "invalid");
    EXPECT_EQ(read(Enabled, S("True")), "invalid");
    EXPECT_EQ(read(GpibAddress, 40000.0),
              "RangeError GpibAddress: value 40000 is outside the 16-bit range -32768 to 32767");
    EXPECT_EQ(read(LoadImpedance, S("1e12")),
              "RangeError LoadImpedance: value 1000000000000 is outside the 32-bit range "
              "-2147483648 to 2147483647");
    EXPECT_EQ(read(HighLevel, std::nan("")),
              "RangeError HighLevel: value NaN does not fit a single-precision number");
}

}  // namespace
}  // namespace zp
