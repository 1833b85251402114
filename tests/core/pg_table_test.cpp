/*
 * Checks PGTable, a grid of cells that each hold one of several types, where writeRow and readRow
 * convert between a PGRow and one row of cells. The first test covers the round trip, the type
 * stored per column and the bounds checks. The second puts a cell of each type into a one-row
 * table and compares what readRow makes of it with expected/pg_cells.txt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/numeric.h"
#include "core/pg_table.h"
#include "core/table_rows.h"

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
    // Five rows give valid row indices 0 to 4.
    PGTable t(5);
    t.writeRow(4, r);
    EXPECT_EQ(t.readRow(4), r);
    EXPECT_TRUE(std::holds_alternative<float>(t.cell(4, HighLevel)));
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(t.cell(4, LoadImpedance)));
    EXPECT_TRUE(std::holds_alternative<std::int16_t>(t.cell(4, GpibAddress)));
    // A row never written reads back equal to a default PGRow.
    EXPECT_EQ(t.readRow(3), PGRow{});

    EXPECT_THROW(t.writeRow(5, r), std::out_of_range);
    EXPECT_THROW(t.writeRow(-1, r), std::out_of_range);
    // Column 9 lies past the last column; row 5 past the last row; a default-built table has no
    // rows at all.
    EXPECT_THROW(t.cell(0, 9), std::out_of_range);
    EXPECT_THROW(t.cell(5, 0), std::out_of_range);
    EXPECT_THROW(std::as_const(t).cell(-1, 0), std::out_of_range);
    EXPECT_THROW(PGTable().readRow(0), std::out_of_range);
    EXPECT_THROW(t.resize(-1), std::invalid_argument);
}

// expected/pg_cells.txt: what the row reader makes of a cell of each type in each column.
TEST(PGTable, CellsOfEveryTypeReadBackOrRaiseTheRightError) {
    for (const auto& r : testing_support::tableRows("pg_cells.txt")) {
        SCOPED_TRACE(r[0] + " " + r[1] + " '" + r[2] + "'");
        PGTable t(1);
        const int column = std::stoi(r[0]);
        // "s" stores the text, "d" a double, and any other tag an int16.
        t.cell(0, column) = r[1] == "s"   ? PGCell(r[2])
                            : r[1] == "d" ? PGCell(std::stod(r[2]))
                                          : PGCell(std::int16_t(std::stoi(r[2])));
        std::string got;
        try {
            const PGRow p = t.readRow(0);
            // Prints the field the chosen column feeds; columns not listed report master.
            got = generalText(column == GpibAddress     ? p.gpibAddress
                              : column == LoadImpedance ? p.loadImpedance
                              : column == HighLevel     ? p.highLevel
                                                        : p.master);
        } catch (const RangeError& e) {
            // A value outside its field's range gives RangeError, while a cell that cannot be read
            // as a number is expected to give std::invalid_argument.
            got = std::string("RangeError ") + e.what();
        } catch (const std::invalid_argument&) {
            got = "invalid";
        }
        EXPECT_EQ(got, r[3]);
    }
}

}  // namespace
}  // namespace zp
