// Numbers and texts: rounding, conversions, number texts, trimming, case and escapes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/numeric.h"
#include "core/table_rows.h"
#include "core/text.h"

namespace zp {
namespace {

using testing_support::exact;

// evaluate: dispatches one table row by the function named in r[0]; r[1] is the input and r[2] an
// extra argument. A row naming none of the functions is taken as parseNumber, whose input stays
// text, so stod is skipped for it. A RangeError becomes text so the table can expect it.
std::string evaluate(const std::vector<std::string>& r) {
    const double in = r[0] == "parseNumber" ? 0 : std::stod(r[1]);
    try {
        if (r[0] == "roundHalfEven") {
            const int decimals = std::stoi(r[2]);
            // Zero decimals calls the one-argument overload, so both overloads are covered by the
            // table.
            return exact(decimals == 0 ? roundHalfEven(in) : roundHalfEven(in, decimals));
        }
        if (r[0] == "FLog10") return exact(FLog10(in));
        if (r[0] == "SNormalizeValue") return exact(SNormalizeValue(in, r[2] == "stepped"));
        if (r[0] == "generalText") return generalText(in);
        if (r[0] == "plainDecimalText") return plainDecimalText(in);
        // singleText gets the input read as a float, so the single-precision value is what is
        // printed.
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

// The logarithm, rounding, normalising, conversions and every text form, from
// expected/number_texts.txt.
TEST(NumberTable, RoundingNormalisingConversionsAndTexts) {
    const auto rows = testing_support::tableRows("number_texts.txt");
    ASSERT_EQ(rows.size(), 83u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0] + "(" + r[1] + ")");
        // Rows of the rounding, normalising and parsing functions compare through cellText; the
        // text functions compare the cell as written.
        const bool numeric =
            r[0] == "roundHalfEven" || r[0] == "SNormalizeValue" || r[0] == "parseNumber";
        EXPECT_EQ(evaluate(r), numeric ? testing_support::cellText(r.back()) : r.back());
    }
    // NaN is unequal to itself, so isnan is the check.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));
    // The tab and the CR LF around the digits are skipped.
    EXPECT_EQ(parseNumber("\t7\r\n"), 7.0);
    EXPECT_EQ(parseNumber(std::string_view("1e51", 3)), 1e5);  // the text ends where its view does
    // Round trip: each value's general text parses back to exactly the same double, from 3.4e-9 up
    // to 1e18.
    for (double v : {1.0, 12.5, 9.99e-5, 1.5e-6, 165e6, 3.4e-9, 1e18, 123.456789012345})
        EXPECT_EQ(parseNumber(generalText(v)), v) << generalText(v);
}

TEST(Text, TrimsCasesAndComparesAsciiOnly) {
    // Case: text is trimmed and cased, and compared with other for equality and for containment,
    // both ignoring case.
    struct Case {
        std::string_view text, other, trimmed, upperText, lowerText;
        bool equal, contains;
    };
    const Case cases[] = {
        {" \tkt622A\r\n", "KT622", "kt622A", " \tKT622A\r\n", " \tkt622a\r\n", false, true},
        {"mHz", "MHZ", "mHz", "MHZ", "mhz", true, true},
        {"", "", "", "", "", true, true},
        {"  ", "x", "", "  ", "  ", false, false},
        {"K71 M81", "m8", "K71 M81", "K71 M81", "k71 m81", false, true},
        {"KT6", "KT611", "KT6", "KT6", "kt6", false, false},
        // Bytes beyond ASCII (a micro sign) keep their value whatever the locale.
        {"\xC2\xB5s", "\xC2\xB5S", "\xC2\xB5s", "\xC2\xB5S", "\xC2\xB5s", true, true},
        // Vertical tabs and form feeds are not blanks unless asked for.
        {"\v1\f", "1", "\v1\f", "\v1\f", "\v1\f", false, true},
    };
    // The empty case shows an empty text equals and contains an empty one, and the all-blank case
    // trims to empty.
    for (const Case& c : cases) {
        EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
        EXPECT_EQ(upper(c.text), c.upperText) << c.text;
        EXPECT_EQ(lower(c.text), c.lowerText) << c.text;
        EXPECT_EQ(equalsIgnoringCase(c.text, c.other), c.equal) << c.text;
        EXPECT_EQ(containsIgnoringCase(c.text, c.other), c.contains) << c.text;
    }
    // With kWhitespace given as the blank set, the vertical tab and form feed that the default
    // trim keeps are removed.
    EXPECT_EQ(trim("\v1\f", kWhitespace), "1");
}

// One line of text for the I/O trace (hex escapes) and for JSON (unicode escapes).
TEST(AppendEscaped, NamedEscapesHexForTheTraceUnicodeForJson) {
    // Each case holds the input, its Hex form and its Json form. The leading "<" in every
    // expectation shows appendEscaped appends to the string rather than replacing it. 0x7F is
    // hex-escaped but left as is for Json, and the UTF-8 micro sign passes through both.
    const std::string cases[][3] = {
        {"\"q\" \\", "<\\\"q\\\" \\\\", "<\\\"q\\\" \\\\"},
        {"a\nb\rc\td", "<a\\nb\\rc\\td", "<a\\nb\\rc\\td"},
        {"\b\f", "<\\x08\\x0C", "<\\b\\f"},
        {std::string("\x01\x1f\x7f", 3), "<\\x01\\x1F\\x7F", "<\\u0001\\u001f\x7f"},
        {std::string("\0x", 2), "<\\x00x", "<\\u0000x"},
        {" \xc2\xb5s", "< \xc2\xb5s", "< \xc2\xb5s"},
    };
    // Each case runs once per style, against its own expectation.
    for (const auto& [text, hex, json] : cases) {
        for (const auto& [style, expected] :
             {std::pair{EscapeStyle::Hex, hex}, {EscapeStyle::Json, json}}) {
            std::string out = "<";
            appendEscaped(out, text, style);
            EXPECT_EQ(out, expected) << text;
        }
    }
}

}  // namespace
}  // namespace zp
