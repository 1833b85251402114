// The configuration file's reader: the whole text is checked into a ConfigFile, so a refused
// file changes nothing.

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric.h"
#include "core/text.h"
#include "storage/config_file.h"

namespace zp {

namespace {

// Reads a configuration file's text into a ConfigFile and refuses it on the first problem, giving
// the 1-based line and what was expected there. The text is split into lines, and every section
// title those lines reach is checked against its place in the layout before any value is read. A
// Reader then walks the lines with one cursor, each section taking exactly its count of values
// through typed readers that check form and range, so sections must be read in file order. A file
// may stop at any section title after the first, and anything after the last section is refused.
// Error messages show at most kShownCharacters characters of a line.
constexpr std::size_t kShownCharacters = 40;

// Lines end in LF with an optional CR before it; the last line may lack its ending. Blank lines
// at the end are an editor's leftovers, not part of the layout.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // A text ending in LF gives no empty last line, because the loop stops once the text is used
    // up: "A\r\nB\n\n" gives "A", "B" and one blank line, which the trimming below drops.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A CR that is not right before the LF is not a line break and stays in the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
    return lines;
}

std::string shown(std::string_view line) {
    // A line that trims to nothing is named as empty. Any other line is quoted with escapes and
    // cut after kShownCharacters characters, with "..." marking the cut.
    if (trim(line).empty()) return "an empty line";
    std::string out = "\"";
    appendEscaped(out, line.substr(0, kShownCharacters), EscapeStyle::Hex);
    return out + (line.size() > kShownCharacters ? "...\"" : "\"");
}

// The number a line holds; a single decimal comma counts as the point.
std::optional<double> numberIn(std::string_view line, std::string* withPoint = nullptr) {
    std::string text(line);
    // A comma counts as the point only when it is the sole separator: "1,5" reads as 1.5, while
    // "1,000.5" and "1,000,000" are refused rather than guessed.
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) {
        if (text.find('.') != std::string::npos || text.find(',', comma + 1) != std::string::npos)
            return std::nullopt;
        text[comma] = '.';
    }
    const std::optional<double> v = parseNumber(text);
    // withPoint receives the rewritten text only when the number parses; on failure it keeps what
    // it held, which tableCell relies on for True/False cells.
    if (v && withPoint) *withPoint = text;
    return v;
}

std::optional<long> wholeIn(std::string_view line, long low, long high) {
    const std::optional<double> v = numberIn(line);
    if (!v) return std::nullopt;
    // Rounding half to even happens before the range check, so "2.5" gives 2, "3.5" gives 4, and
    // "3.4" passes a range of 0 to 3 as 3.
    const double r = roundHalfEven(*v);
    if (r < static_cast<double>(low) || r > static_cast<double>(high)) return std::nullopt;
    return static_cast<long>(r);
}

std::optional<bool> flagIn(std::string_view line) {
    // True and False are accepted in any case, or else any number with nonzero meaning true:
    // "TRUE" and "-1" are true, "0,0" is false.
    const std::string_view t = trim(line);
    if (equalsIgnoringCase(t, "True")) return true;
    if (equalsIgnoringCase(t, "False")) return false;
    if (const std::optional<double> v = numberIn(t)) return *v != 0.0;
    return std::nullopt;
}

std::string range(ValueRange r) {
    return "from " + generalText(r.low) + " to " + generalText(r.high);
}

std::string wholeRange(long low, long high) {
    // A two-value range reads as a choice, so 0 and 1 give "0 or 1"; wider ranges read as "a whole
    // number 0 to 3".
    if (high == low + 1) return std::to_string(low) + " or " + std::to_string(high);
    return "a whole number " + std::to_string(low) + " to " + std::to_string(high);
}

const char* layoutName(const ConfigShape& shape) {
    // Any row count other than 6 is named two-port.
    return shape.rows == 6 ? "four-port" : "two-port";
}

// The line (0-based) of a section's title in a shape.
std::size_t titleLine(ConfigSection s, const ConfigShape& shape) {
    const std::size_t n = static_cast<std::size_t>(shape.rows);
    const std::size_t g = static_cast<std::size_t>(shape.gains);
    switch (s) {
        case ConfigSection::Prf:
            return 0;
        case ConfigSection::Ifbw:
            return 2;
        case ConfigSection::Widths:
            return 4;
        case ConfigSection::Delays:
            return 5 + n;
        case ConfigSection::Gains:
            return 6 + 2 * n;
        case ConfigSection::Table:
            return 7 + 2 * n + g;
        case ConfigSection::Flags:
            return 8 + 11 * n + g;
        case ConfigSection::Profile:
            return 11 + 11 * n + g;
        default:
            return 20 + 11 * n + g;
    }
}

// The first title of `shape` that the lines do not hold where it belongs; nothing when every
// title the lines reach is in place.
std::optional<ConfigSection> misplacedTitle(const std::vector<std::string_view>& lines,
                                            const ConfigShape& shape) {
    for (int i = 0; i < kConfigSectionCount; ++i) {
        const auto s = static_cast<ConfigSection>(i);
        const std::size_t at = titleLine(s, shape);
        // Titles past the last line are not checked, so a file cut short at a section title passes
        // here and the section loop judges it.
        if (at < lines.size() && trim(lines[at]) != configTitle(s)) return s;
    }
    return std::nullopt;
}

// Titles first: a file of the other analyzer type is named as such instead of failing on the
// first value that happens to land on a title.
void checkTitles(const std::vector<std::string_view>& lines, const ConfigShape& shape) {
    const std::optional<ConfigSection> wrong = misplacedTitle(lines, shape);
    if (!wrong) return;
    const std::size_t at = titleLine(*wrong, shape);
    std::string problem = "expected the title \"" + std::string(configTitle(*wrong)) +
                          "\", found " + shown(lines[at]);
    // standardConfigShape(true) is the four-port shape, so a two-port shape asks for the four-port
    // one and the reverse. The note is added only when every title the lines reach fits that other
    // shape.
    const ConfigShape other = standardConfigShape(shape.rows != 6);
    if (!misplacedTitle(lines, other)) {
        problem += std::string(" (the file was saved on a ") + layoutName(other) +
                   " analyzer; this analyzer is " + layoutName(shape) + ")";
    }
    // The title position is 0-based, and the error's line is 1-based.
    throw ConfigFileError(static_cast<int>(at) + 1, problem);
}

// Walks the lines with one cursor. next_ counts the lines taken, so after a take it is also the
// 1-based number of the line in current_, which refuse reports. Each typed reader takes exactly
// one line, checks it, and throws ConfigFileError when the value is missing or bad.
class Reader {
  public:
    explicit Reader(const std::vector<std::string_view>& lines) : lines_(lines) {}

    bool atEnd() const { return next_ >= lines_.size(); }
    std::string_view current() const { return current_; }
    int linesRead() const { return static_cast<int>(next_); }

    // The next line; the file must not end before it.
    std::string_view take(const std::string& expected) {
        // At the end the missing line is the one after the last, numbered next_ + 1.
        if (atEnd()) refuseAt(next_ + 1, expected, "the end of the file");
        current_ = lines_[next_++];
        return current_;
    }
    [[noreturn]] void refuse(const std::string& expected) {
        // Must follow a take, since it names and shows the last line taken.
        refuseAt(next_, expected, shown(current_));
    }

    double number(const std::string& what, ValueRange r, const char* unit) {
        const std::string expected = what + ", a number " + range(r) + " " + unit;
        const std::optional<double> v = numberIn(take(expected));
        // Both bounds are inclusive.
        if (!v || *v < r.low || *v > r.high) refuse(expected);
        return *v;
    }
    double atLeast(const std::string& what, double low, const char* unit) {
        const std::string expected =
            what + ", a number of at least " + generalText(low) + " " + unit;
        const std::optional<double> v = numberIn(take(expected));
        if (!v || *v < low) refuse(expected);
        return *v;
    }
    long whole(const std::string& what, long low, long high) {
        const std::string expected = what + ", " + wholeRange(low, high);
        const std::optional<long> v = wholeIn(take(expected), low, high);
        // wholeIn returns nothing both for text that does not parse and for a value out of range,
        // so both get the same message.
        if (!v) refuse(expected);
        return *v;
    }
    std::int16_t small(const std::string& what, long low, long high) {
        // The narrowing relies on the caller's bounds fitting in 16 bits.
        return static_cast<std::int16_t>(whole(what, low, high));
    }
    bool flag(const std::string& what) {
        const std::string expected = what + ", True, False or a number";
        const std::optional<bool> v = flagIn(take(expected));
        if (!v) refuse(expected);
        return *v;
    }

  private:
    [[noreturn]] static void refuseAt(std::size_t line, const std::string& expected,
                                      const std::string& found) {
        throw ConfigFileError(static_cast<int>(line), "expected " + expected + ", found " + found);
    }

    // Refers to the caller's vector, which must outlive the Reader; parseConfigFile keeps both on
    // its stack.
    const std::vector<std::string_view>& lines_;
    std::size_t next_ = 0;
    std::string_view current_;
};

std::string rowText(const char* what, int row) {
    return std::string(what) + " of row " + std::to_string(row);
}

enum class CellKind { Whole, Flag, Level };

// How one table column is checked: Whole cells by rounding into [low, high], Flag cells as flagIn
// reads them, and Level cells as numbers that fit a float. low and high matter only for Whole.
struct ColumnRule {
    const char* name;
    CellKind kind;
    long low = 0;
    long high = 0;
};

constexpr long kInt16Low = std::numeric_limits<std::int16_t>::min();
constexpr long kInt16High = std::numeric_limits<std::int16_t>::max();

// In column order. Enabled and Complement take any 16-bit value: a row counts as enabled from 1.
constexpr ColumnRule kColumns[PGColumnCount] = {
    {"GateOutput", CellKind::Whole, 1, 2},
    {"GpibAddress", CellKind::Whole, 1, 32},
    {"Master", CellKind::Flag},
    {"Enabled", CellKind::Whole, kInt16Low, kInt16High},
    {"HighLevel", CellKind::Level},
    {"LowLevel", CellKind::Level},
    {"Complement", CellKind::Whole, kInt16Low, kInt16High},
    {"LoadImpedance", CellKind::Whole, std::numeric_limits<std::int32_t>::min(),
     std::numeric_limits<std::int32_t>::max()},
    {"IntPGOutput", CellKind::Whole, 1, 4},
};

// One table cell, checked against its column; the text is kept, with a decimal point.
std::string tableCell(Reader& r, int row, int column) {
    // kColumns is indexed by column number, so its entries must stay in the table's column order.
    const ColumnRule& rule = kColumns[column];
    const std::string what = std::string(rule.name) + " of table row " + std::to_string(row);
    if (rule.kind == CellKind::Flag) {
        r.flag(what);
    } else if (rule.kind == CellKind::Level) {
        const std::string expected = what + ", a single-precision number of volts";
        const std::optional<double> v = numberIn(r.take(expected));
        // A magnitude above the largest float cannot be held at single precision, so it is
        // refused. Smaller values are kept unrounded, as text.
        if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) r.refuse(expected);
    } else {
        r.whole(what, rule.low, rule.high);
    }
    // The kept text is the whole line as read, spaces included, so a recalled cell is saved
    // unchanged. Only a comma is rewritten, and only when the text parses: "True" stays "True" and
    // "2,5" becomes "2.5".
    std::string text(r.current());
    numberIn(text, &text);  // a decimal comma becomes the point the row reader expects
    return text;
}

// Reads one section's values after its title has been taken, appending to the file's vectors, so
// each section is read once.
void readSection(Reader& r, ConfigSection s, const ConfigShape& shape, ConfigFile& c) {
    switch (s) {
        case ConfigSection::Prf:
            c.prf = r.number("the pulse repetition frequency", shape.prf, "Hz");
            break;
        case ConfigSection::Ifbw:
            c.ifbw = r.number("the IF bandwidth", shape.ifbw, "Hz");
            break;
        case ConfigSection::Widths:
            // One value per table row, in row order, numbered from 0 in messages.
            for (int row = 0; row < shape.rows; ++row)
                c.widths.push_back(r.number(rowText("the pulse width", row), shape.width, "s"));
            break;
        case ConfigSection::Delays:
            for (int row = 0; row < shape.rows; ++row)
                c.delays.push_back(r.number(rowText("the pulse delay", row), shape.delay, "s"));
            break;
        case ConfigSection::Gains:
            for (int i = 0; i < shape.gains; ++i)
                c.gains.push_back(r.small("the gain code of receiver " + std::to_string(i), 0, 3));
            break;
        case ConfigSection::Table:
            for (int row = 0; row < shape.rows; ++row) {
                ConfigTableRow& cells = c.table.emplace_back();
                for (int column = 0; column < PGColumnCount; ++column)
                    cells[static_cast<std::size_t>(column)] = tableCell(r, row, column);
            }
            break;
        case ConfigSection::Flags:
            // UseInternalGates must be a 0 or 1 code, while FixedPRF accepts any flag form and is
            // stored through toBool16.
            c.useInternalGates = r.small("UseInternalGates", 0, 1);
            c.fixedPRF = toBool16(r.flag("FixedPRF"));
            break;
        case ConfigSection::Profile:
            c.profileStart = r.atLeast("the profile start", 0.0, "s");
            c.profileStop = r.atLeast("the profile stop", 0.0, "s");
            // The step's floor is 1e-11 s rather than 0, so a zero step is refused.
            c.profileStep = r.atLeast("the profile step", 1e-11, "s");
            c.profileCWFreq = r.atLeast("the profile CW frequency", 0.0, "Hz");
            // The list ranges come from the shape: 8 parameters allow 0 to 7.
            c.profileSrcPort = r.small("the profile source port", 0, shape.sourcePorts - 1);
            c.profileParam = r.small("the profile parameter", 0, shape.params - 1);
            c.profileCoupled = r.small("the profile coupling", 0, 1);
            c.profileFormat = r.small("the profile data format", 0, shape.formats - 1);
            break;
        case ConfigSection::Internal:
            c.useInternalPG = r.small("UseInternalPG", 0, 1);
            c.useInternalMod = r.small("UseInternalMod", 0, 1);
            break;
    }
}

}  // namespace

ConfigFile parseConfigFile(std::string_view text, const ConfigShape& shape) {
    const std::vector<std::string_view> lines = splitLines(text);
    // Titles are checked over the whole text before any value, so a misplaced title is reported
    // even when an earlier value is also bad.
    checkTitles(lines, shape);

    Reader r(lines);
    ConfigFile c;
    for (int i = 0; i < kConfigSectionCount; ++i) {
        const auto s = static_cast<ConfigSection>(i);
        // Ending where a later section would begin is an older file, not a broken one.
        if (i > 0 && r.atEnd()) {
            c.sections = i;
            break;
        }
        // checkTitles has already matched the title, so this take only moves past it.
        r.take(std::string("the title \"") + configTitle(s) + "\"");
        readSection(r, s, shape, c);
    }
    if (!r.atEnd()) {
        // take moves onto the first extra line so that refuse names that line and shows its text.
        r.take("");
        r.refuse("the end of the file after the last section");
    }
    c.lines = r.linesRead();
    return c;
}

}  // namespace zp
