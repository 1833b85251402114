#pragma once
// The pulsed configuration file (.zpc): one value a line, every line ending in CR LF, nine title
// lines between the sections. Files travel between benches and older programs read them by
// position, so the layout is fixed line by line. The reader checks the whole text into a value
// before the caller changes anything.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/bool16.h"
#include "core/pg_table.h"
#include "core/timing_limits.h"

namespace zp {

inline constexpr const char* kConfigFileFilter = "Zentra Pulsed Config (*.zpc)|*.zpc";

// The sections in file order, each opened by its title line.
enum class ConfigSection { Prf, Ifbw, Widths, Delays, Gains, Table, Flags, Profile, Internal };
inline constexpr int kConfigSectionCount = 9;

// The title line that opens a section, exactly as written.
const char* configTitle(ConfigSection section);

// What the running analyzer makes of a file: its row and receiver counts (the file does not say
// them) and the ranges the values must lie in.
struct ConfigShape {
    int rows = 5;   // NumOutputs
    int gains = 4;  // receivers
    ValueRange prf = kPrfRangeHz;
    ValueRange ifbw = kIfbwRangeHz;
    ValueRange width{3.4e-9, 1e18};
    ValueRange delay{0.0, 1.0};
    // Entries of the profile window's lists: source port, measured parameter, data format.
    int sourcePorts = 2;
    int params = 8;
    int formats = 3;

    int lineCount() const { return 23 + 11 * rows + gains; }
};

// The shape of a two-port (5 rows, 4 receivers, 8 parameters) or four-port (6, 8, 24) analyzer.
ConfigShape standardConfigShape(bool fourPort);

// One table row as the cell texts of its nine columns.
using ConfigTableRow = std::array<std::string, PGColumnCount>;

struct ConfigFile {
    double prf = 0.0;
    double ifbw = 0.0;
    std::vector<double> widths;
    std::vector<double> delays;
    std::vector<std::int16_t> gains;
    // Kept as text: a recalled table that is never edited is saved as it was read.
    std::vector<ConfigTableRow> table;
    Check16 useInternalGates = kUnchecked;
    Bool16 fixedPRF = kFalse;
    double profileStart = 0.0;
    double profileStop = 0.0;
    double profileStep = 0.0;
    double profileCWFreq = 0.0;
    std::int16_t profileSrcPort = 0;
    std::int16_t profileParam = 0;
    std::int16_t profileCoupled = 0;
    std::int16_t profileFormat = 0;
    Check16 useInternalPG = kUnchecked;
    Check16 useInternalMod = kUnchecked;

    // How many sections, from the first, the file held: files written before the later sections
    // existed end at a section's title. A saved file always holds them all.
    int sections = kConfigSectionCount;
    int lines = 0;  // lines read

    bool has(ConfigSection s) const { return static_cast<int>(s) < sections; }
};

// A file that is refused, with the line at fault (1-based) and what was expected there.
class ConfigFileError : public std::runtime_error {
  public:
    ConfigFileError(int line, const std::string& problem)
        : std::runtime_error("line " + std::to_string(line) + ": " + problem), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

// The cell texts of rows 0 .. rows - 1: a text cell as it is, any other cell in its column's
// text form ("-1"/"0" for Master, single-precision levels). Throws what the row reader throws.
std::vector<ConfigTableRow> configTableTexts(const PGTable& table, int rows);

// The whole file text: every line followed by CR LF, the last one too.
std::string formatConfigFile(const ConfigFile& config);

// Reads and checks a whole file for this shape. Throws ConfigFileError for: a title line that is
// not where the layout puts it (saying so when the file fits the other analyzer type), a value
// that does not convert or lies outside its range, a file that ends inside a section, lines after
// the last section. A decimal comma is read as a decimal point; table texts keep the point.
ConfigFile parseConfigFile(std::string_view text, const ConfigShape& shape);

}  // namespace zp
