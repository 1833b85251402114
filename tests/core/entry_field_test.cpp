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

EntryField prfField() {
    return {"VexoEdit_prf", 5000, 0.001, 165e6, 3, units::kHertz};
}
EntryField ifbwField() {
    return {"VexoEdit_IFBW", 500, 1, 10000, 0, units::kHertz};
}
EntryField widthField() {
    return {"VexoEdit_width", 1e-6, 3.4e-9, 1e18, 3, units::kSeconds};
}

TEST(UnitList, ParsesPairsAndRefusesMalformedLists) {
    const auto u = parseUnitList(units::kSeconds);
    ASSERT_EQ(u.size(), 5u);
    EXPECT_EQ(u[2].name, "usec");
    EXPECT_EQ(u[2].multiplier, 1e-6);
    EXPECT_THROW(parseUnitList("sec 1.e0 msec"), std::invalid_argument);
    EXPECT_THROW(parseUnitList("sec -1"), std::invalid_argument);
    EXPECT_THROW(EntryField("f", 0, 2, 1, 0, units::kPlain), std::invalid_argument);
}

TEST(EntryFieldParse, UnitSpellingTable) {
    const std::map<std::string, const char*> lists = {{"sec", units::kSeconds},
                                                      {"Hz", units::kHertz},
                                                      {"V", units::kVolts},
                                                      {"ohm", units::kOhms},
                                                      {"plain", units::kPlain}};
    const auto rows = testing_support::tableRows("unit_spellings.txt");
    ASSERT_EQ(rows.size(), 32u);
    for (const auto& row : rows) {
        const EntryField f("f", 0, 0, 1e300, 0, lists.at(row[0]));
        for (auto spelling = row.begin() + 2; spelling != row.end(); ++spelling) {
            SCOPED_TRACE(row[0] + " / '" + *spelling + "'");
            const auto p = f.parse("2.5 " + *spelling);
            if (row[1] == "0") {
                EXPECT_EQ(p.error.rfind("unknown unit '" + *spelling + "'", 0), 0u) << p.error;
                continue;
            }
            // Exactly the double nearest 2.5 x factor, as if typed in the base unit; the blank
            // between number and unit is optional.
            const double exact = std::stod("2.5" + row[1].substr(1));
            EXPECT_EQ(p.value, exact);
            EXPECT_EQ(f.parse("2.5" + *spelling).value, exact);
        }
    }
    EXPECT_EQ(ifbwField().parse(" 1.5e3kHz ").value, 1.5e6);
    EXPECT_EQ(widthField().parse("-3ms").value, -3e-3);
}

TEST(EntryFieldParse, JunkGivesAReason) {
    const auto w = widthField();
    EXPECT_EQ(w.parse("abc").error, "'abc' is not a number");
    EXPECT_EQ(w.parse("").error, "'' is not a number");
    EXPECT_EQ(w.parse("5 xyz").error, "unknown unit 'xyz' (use sec, msec, usec, nsec, psec)");
    for (const char* bad : {"1.2.3", "nan", "5 Hz", "5 kk", "1e999"}) {
        EXPECT_FALSE(w.parse(bad).value) << bad;
    }
    const EntryField plain("addr", 11, 0, 30, 0, units::kPlain);
    EXPECT_EQ(plain.parse("11 x").error, "unknown unit 'x' (enter a plain number)");
}

TEST(EntryFieldEnter, RefusesOutOfRangeKeepsTheValueAndNotifiesUserEntriesOnly) {
    auto prf = prfField();
    EXPECT_FALSE(prf.enterText("1 mHz"));  // the lower limit itself
    EXPECT_EQ(prf.enterText("0.5 mHz"),
              std::optional<std::string>("0.0005 Hz is outside 0.001 Hz to 165 MHz"));
    EXPECT_EQ(prf.enterText("200 mhz"),
              std::optional<std::string>("200 MHz is outside 0.001 Hz to 165 MHz"));

    auto f = ifbwField();
    int notified = 0;
    f.onValueChanged([&] { ++notified; });
    EXPECT_EQ(f.enterText("1 mHz"),
              std::optional<std::string>("0.001 Hz is outside 1 Hz to 10 kHz"));
    EXPECT_EQ(f.enterText("junk"), std::optional<std::string>("'junk' is not a number"));
    EXPECT_TRUE(f.enter(std::nan("")));
    f.setValue(1e12);  // program writes clamp and do not notify
    EXPECT_EQ(f.value(), 10000.0);
    f.setValue(std::nan(""));  // ignored
    f.setValue(-5);
    EXPECT_EQ(f.value(), 1.0);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(f.enterText("10 kHz"));  // the limits are inside
    EXPECT_EQ(f.lastSource(), ChangeSource::Typed);
    EXPECT_EQ(f.stepProperty(), 1);
    EXPECT_FALSE(f.enter(1.0));
    EXPECT_FALSE(f.step(+1));
    EXPECT_EQ(f.value(), 1.01);
    EXPECT_EQ(f.lastSource(), ChangeSource::Step);
    EXPECT_EQ(f.stepProperty(), 0);
    EXPECT_EQ(notified, 3);

    f.setEnabled(false);
    EXPECT_TRUE(f.enterText("2 kHz"));
    EXPECT_TRUE(f.step(+1));
    EXPECT_EQ(f.value(), 1.01);
    EXPECT_EQ(notified, 3);
}

TEST(EntryFieldStep, MovesTheThirdSignificantDigitAndClamps) {
    auto f = prfField();
    f.setValue(10000);
    EXPECT_FALSE(f.step(+1));
    EXPECT_EQ(f.value(), 10100.0);
    EXPECT_FALSE(f.step(-1));
    EXPECT_FALSE(f.step(-1));
    EXPECT_EQ(f.value(), 9900.0);
    f.setValue(165e6);
    EXPECT_FALSE(f.step(+1));
    EXPECT_EQ(f.value(), 165e6);
    EntryField d("VexoEdit_delay", 0, 0, 1, 3, units::kSeconds);
    EXPECT_FALSE(d.step(+1));
    EXPECT_EQ(d.value(), 1e-12);
}

TEST(EntryFieldDisplay, PicksTheReadableUnit) {
    const std::tuple<EntryField, double, const char*> cases[] = {
        {widthField(), 1e-6, "1 usec"},
        {widthField(), 2.5e-3, "2.5 msec"},
        {widthField(), 12, "12 sec"},
        {prfField(), 0.001, "0.001 Hz"},
        {prfField(), 1234567, "1.23457 MHz"},
        {EntryField("d", 1, 0, 1, 3, units::kSeconds), 0, "0 sec"},
        {EntryField("addr", 0, 0, 30, 0, units::kPlain), 11, "11"},
    };
    for (auto [field, value, text] : cases) {
        field.setValue(value);
        EXPECT_EQ(field.displayText(), text);
    }
}

}  // namespace
}  // namespace zp
