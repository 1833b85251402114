/*
 * Checks EntryField, a value field with a range, a number of decimals and a unit list. fieldNamed
 * builds fields with fixed limits. The table test runs parse, enter, display, set and step rows
 * from text files against a fresh field per row, so no state carries between rows. The last test
 * checks which changes notify listeners and which source and step property a change leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/entry_field.h"
#include "core/table_rows.h"

namespace zp {
namespace {

using testing_support::exact;

// fieldNamed: each name sets the field's default, minimum, maximum, decimals and units; e.g. "prf"
// holds 5000 within 0.001 to 165e6 with three decimals in hertz. Any other name must be a key of
// the unit map, or lists.at throws std::out_of_range.
EntryField fieldNamed(const std::string& name) {
    if (name == "prf") return {"VexoEdit_prf", 5000, 0.001, 165e6, 3, units::kHertz};
    if (name == "ifbw") return {"VexoEdit_IFBW", 500, 1, 10000, 0, units::kHertz};
    if (name == "width") return {"VexoEdit_width", 1e-6, 3.4e-9, 1e18, 3, units::kSeconds};
    if (name == "delay") return {"VexoEdit_delay", 0, 0, 1, 3, units::kSeconds};
    if (name == "addr") return {"addr", 0, 0, 30, 0, units::kPlain};
    const std::map<std::string, const char*> lists = {{"sec", units::kSeconds},
                                                      {"Hz", units::kHertz},
                                                      {"V", units::kVolts},
                                                      {"ohm", units::kOhms},
                                                      {"plain", units::kPlain}};
    return {"f", 0, 0, 1e300, 0, lists.at(name)};
}

TEST(UnitList, ParsesPairsAndRefusesMalformedLists) {
    const auto u = parseUnitList(units::kSeconds);
    // The seconds list has five units, the third being "usec" with multiplier 1e-6.
    ASSERT_EQ(u.size(), 5u);
    EXPECT_EQ(u[2].name, "usec");
    EXPECT_EQ(u[2].multiplier, 1e-6);
    // A list with a name but no multiplier is refused, and so is a negative multiplier.
    EXPECT_THROW(parseUnitList("sec 1.e0 msec"), std::invalid_argument);
    EXPECT_THROW(parseUnitList("sec -1"), std::invalid_argument);
    // A minimum of 2 above a maximum of 1 is refused when the field is constructed.
    EXPECT_THROW(EntryField("f", 0, 2, 1, 0, units::kPlain), std::invalid_argument);
}

// expected/entry_texts.txt: parsing, refusals, program writes, steps and display texts;
// expected/unit_texts.txt: every unit spelling.
TEST(EntryField, TextTables) {
    auto rows = testing_support::tableRows("entry_texts.txt");
    const auto units = testing_support::tableRows("unit_texts.txt");
    rows.insert(rows.end(), units.begin(), units.end());
    // 32 entry rows plus 179 unit rows; the count catches a table that lost rows.
    ASSERT_EQ(rows.size(), 32u + 179u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0] + " " + r[1] + " '" + r[2] + "'");
        EntryField f = fieldNamed(r[0]);
        std::string got;
        if (r[1] == "parse") {
            const auto p = f.parse(r[2]);
            got = p.value ? exact(*p.value) : p.error;
        } else if (r[1] == "enter") {
            // enterText yields an error text when it refuses and nothing when it accepts, so "ok"
            // stands for acceptance.
            got = f.enterText(r[2]).value_or("ok");
        } else if (r[1] == "display") {
            f.setValue(std::stod(r[2]));
            got = f.displayText();
        } else {
            // Set and step rows hold "value count": the text before the first blank is the start
            // value and the rest is the step count.
            const std::size_t blank = r[2].find(' ');
            f.setValue(std::stod(r[2].substr(0, blank)));
            if (r[1] == "step") {
                // step returns false when the step is taken, as the disabled case below shows by
                // returning true.
                EXPECT_FALSE(f.step(std::stoi(r[2].substr(blank + 1))));
            }
            got = exact(f.value());
        }
        EXPECT_EQ(got, testing_support::cellText(r[3]));
    }
}

// Only a user's entry notifies; program writes do not, and a disabled field refuses entries.
TEST(EntryFieldEnter, NotifiesUserEntriesOnlyAndRemembersTheirSource) {
    auto f = fieldNamed("ifbw");
    int notified = 0;
    f.onValueChanged([&] { ++notified; });
    // Both entries are refused: 1 mHz is below the 1 Hz minimum, and NaN is no number. The
    // setValue of 1e12 is a program write, so notified stays 0.
    EXPECT_TRUE(f.enterText("1 mHz"));
    EXPECT_TRUE(f.enter(std::nan("")));
    f.setValue(1e12);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(f.enterText("10 kHz"));
    // A typed entry leaves step property 1; after enter(1.0) and a step it is 0.
    EXPECT_EQ(std::tuple(f.lastSource(), f.stepProperty()), std::tuple(ChangeSource::Typed, 1));
    EXPECT_FALSE(f.enter(1.0));
    EXPECT_FALSE(f.step(+1));
    EXPECT_EQ(std::tuple(f.lastSource(), f.stepProperty(), notified),
              std::tuple(ChangeSource::Step, 0, 3));

    f.setEnabled(false);
    EXPECT_TRUE(f.enterText("2 kHz"));
    EXPECT_TRUE(f.step(+1));
    // Trace: 10 kHz typed, then 1.0 entered, then one step up gives 1.01 with three notifications.
    // While disabled, both changes are refused, so value and count stay as they were.
    EXPECT_EQ(std::tuple(f.value(), notified), std::tuple(1.01, 3));
}

}  // namespace
}  // namespace zp
