/*
 * Splits program messages into units and writes error queue entries for the served analyzer.
 * Splitting is one pass that tracks whether a quote is open. An entry keeps the signed number that
 * leads the error's description when there is one, and otherwise uses the error's own number.
 */
#include "sim/server/program_units.h"

#include <cctype>

namespace zp::sim {

namespace {

std::string_view unitOf(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Only one leading colon is dropped, after the surrounding whitespace is trimmed.
    if (!text.empty() && text.front() == ':') text.remove_prefix(1);
    return text;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        // Only '"' is doubled, because the entry is always written in double quotes.
        if (c == '"') out += '"';
    }
    return out + "\"";
}

}  // namespace

std::vector<std::string_view> programUnits(std::string_view message) {
    std::vector<std::string_view> units;
    std::size_t start = 0;
    char quote = 0;
    // The loop runs one place past the end and treats it as a ';', so the last unit is cut like
    // the others when no quote is open. "A 'x;y';B" gives "A 'x;y'" and "B".
    for (std::size_t i = 0; i <= message.size(); ++i) {
        const char c = i < message.size() ? message[i] : ';';
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';' || i == message.size()) {
            const std::string_view unit = unitOf(message.substr(start, i - start));
            if (!unit.empty()) units.push_back(unit);
            start = i + 1;
        }
    }
    // An unclosed quote runs to the end of the message, which is then one last unit.
    if (quote != 0 && start < message.size()) {
        const std::string_view unit = unitOf(message.substr(start));
        if (!unit.empty()) units.push_back(unit);
    }
    return units;
}

std::string errorEntryOf(const InstrumentError& error) {
    const std::string& text = error.description();
    const std::size_t blank = text.find(' ');
    const std::string_view head = std::string_view(text).substr(0, blank);
    // digits is 1 when the head starts with exactly one '+' or '-', and 0 otherwise. A head like
    // "--5" then fails the digit check.
    const std::size_t digits = head.find_first_not_of("+-") == 1 ? 1 : 0;
    const bool numbered = head.size() > digits &&
                          head.find_first_not_of("0123456789", digits) == std::string_view::npos;
    // A description without a leading number, such as "Overload" on error -200, gives
    // -200,"Overload".
    if (!numbered) return std::to_string(error.number()) + "," + quoted(text);
    return std::string(head) + "," +
           quoted(blank == std::string::npos ? "" : std::string_view(text).substr(blank + 1));
}

std::string errorEntryOf(ScpiErrorCode error) {
    return errorEntry(error);
}

}  // namespace zp::sim
