#include <gtest/gtest.h>

#include <string>

#include "core/text.h"

namespace zp {
namespace {

TEST(Text, TrimsCasesAndComparesAsciiOnly) {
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
    for (const Case& c : cases) {
        EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
        EXPECT_EQ(upper(c.text), c.upperText) << c.text;
        EXPECT_EQ(lower(c.text), c.lowerText) << c.text;
        EXPECT_EQ(equalsIgnoringCase(c.text, c.other), c.equal) << c.text;
        EXPECT_EQ(containsIgnoringCase(c.text, c.other), c.contains) << c.text;
    }
    EXPECT_EQ(trim("\v1\f", kWhitespace), "1");
}

// One line of text for the I/O trace (hex escapes) and for JSON (unicode escapes).
TEST(AppendEscaped, NamedEscapesHexForTheTraceUnicodeForJson) {
    const std::string cases[][3] = {
        {"\"q\" \\", "<\\\"q\\\" \\\\", "<\\\"q\\\" \\\\"},
        {"a\nb\rc\td", "<a\\nb\\rc\\td", "<a\\nb\\rc\\td"},
        {"\b\f", "<\\x08\\x0C", "<\\b\\f"},
        {std::string("\x01\x1f\x7f", 3), "<\\x01\\x1F\\x7F", "<\\u0001\\u001f\x7f"},
        {std::string("\0x", 2), "<\\x00x", "<\\u0000x"},
        {" \xc2\xb5s", "< \xc2\xb5s", "< \xc2\xb5s"},
    };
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
