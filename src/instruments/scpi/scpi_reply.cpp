/*
 * Parses one analyzer reply line. splitReply separates the optional reply part from the trailing
 * error-queue entry, and the read functions turn a reply part into each map reply kind. Every
 * reader trims blanks first and returns nullopt rather than throwing on text that does not fit.
 * Quoted text follows the SCPI rule that a doubled quote inside quotes stands for one quote
 * character.
 */
#include "instruments/scpi/scpi_reply.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "instruments/instrument_error.h"

namespace zp {

namespace {

// Leading spaces and tabs are dropped, and so are trailing spaces, tabs and a trailing carriage
// return, so a line ending in CR LF reads cleanly.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Where the text ends its quoted part when it begins with one, or npos.
std::size_t closingQuote(std::string_view s) {
    // Expects s[0] to be the opening quote and skips doubled quotes; for "a""b" (six characters)
    // it returns 5.
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] != '"') continue;
        if (i + 1 < s.size() && s[i + 1] == '"') {
            ++i;
        } else {
            return i;
        }
    }
    return std::string_view::npos;
}

// Allows one leading '+' and rejects "++1", a lone "-", trailing characters and values that
// overflow long.
std::optional<long> readWhole(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (text.front() == '-' && text.size() == 1)) {
        return std::nullopt;
    }
    long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

// Falls back to kOwnCheckError if the stored number does not parse.
long ScpiReply::number() const {
    return readWhole(errorNumber).value_or(kOwnCheckError);
}

std::string ScpiReply::description() const {
    return errorNumber + " " + errorText;
}

// For 1.5;+0,"No error" the value is "1.5", the error number is "+0" and the text is No error.
// With no ';' outside quotes, the value stays empty.
std::optional<ScpiReply> splitReply(std::string_view line) {
    line = trimmed(line);
    // The entry begins after the last ';' outside quotes.
    std::size_t split = std::string_view::npos;
    bool quoted = false;
    // The quote state flips on every quote, so a doubled quote flips it twice and leaves it
    // unchanged.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ';' && !quoted) split = i;
    }
    ScpiReply reply;
    std::string_view entry = line;
    if (split != std::string_view::npos) {
        reply.value = std::string(line.substr(0, split));
        entry = line.substr(split + 1);
    }
    const std::size_t comma = entry.find(',');
    // The error number must read as a whole number, and everything after its comma must be one
    // complete quoted string.
    if (comma == std::string_view::npos || !readWhole(entry.substr(0, comma))) return std::nullopt;
    const auto text = readQuoted(entry.substr(comma + 1));
    if (!text) return std::nullopt;
    reply.errorNumber = std::string(trimmed(entry.substr(0, comma)));
    reply.errorText = *text;
    return reply;
}

// The first character must be a digit, '-' or '.'. This rejects words such as "inf" that
// from_chars would accept; "-inf" gets past this check but is caught by isfinite.
std::optional<double> readNumber(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const bool digitFirst = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                                              text[0] == '-' || text[0] == '.');
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (!digitFirst || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// A whole number outside int's range gives nullopt right away and is not re-read as a number.
std::optional<int> readInteger(std::string_view text) {
    if (const auto whole = readWhole(text)) {
        if (*whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(*whole);
    }
    // Some analyzers answer whole numbers in number form ("+1.000000000E+000").
    const auto v = readNumber(text);
    // "+1.000000000E+000" gives 1, while "2.5" gives nullopt because it has a fractional part.
    if (!v || *v != std::trunc(*v) || std::abs(*v) > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

// Only these exact spellings are accepted; mixed case such as "On" gives nullopt.
std::optional<bool> readBoolean(std::string_view text) {
    text = trimmed(text);
    if (text == "1" || text == "+1" || text == "ON" || text == "on") return true;
    if (text == "0" || text == "+0" || text == "OFF" || text == "off") return false;
    return std::nullopt;
}

// The first closing quote must be the last character, so "a" "b" is rejected; "a""b" gives a"b.
std::optional<std::string> readQuoted(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || text.front() != '"' || closingQuote(text) != text.size() - 1) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == '"') ++i;  // a doubled quote stands for one
    }
    return out;
}

// Empty text gives an empty list, not nullopt. Quoted items are unescaped and bare items are
// trimmed, so "a,b", c gives {"a,b", "c"}, and a trailing comma adds an empty last item.
std::optional<std::vector<std::string>> readList(std::string_view text) {
    text = trimmed(text);
    std::vector<std::string> items;
    if (text.empty()) return items;
    while (true) {
        text = trimmed(text);
        std::size_t end = 0;
        if (!text.empty() && text.front() == '"') {
            end = closingQuote(text);
            if (end == std::string_view::npos) return std::nullopt;
            // Dereferencing is safe here because the substring ends at the quote that closingQuote
            // found.
            items.push_back(*readQuoted(text.substr(0, end + 1)));
            text = trimmed(text.substr(end + 1));
            // After a quoted item only a comma or the end of the text may follow; end is reset to
            // 0 so the comma is removed below, or the loop stops when the text is empty.
            if (!text.empty() && text.front() != ',') return std::nullopt;
            end = 0;
        } else {
            end = std::min(text.find(','), text.size());
            items.emplace_back(trimmed(text.substr(0, end)));
        }
        if (end >= text.size()) break;
        text.remove_prefix(end + 1);
    }
    return items;
}

}  // namespace zp
