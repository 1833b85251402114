// Configuration file texts to the reader, on the two-port and on the four-port layout. A file is
// refused naming a line and what was expected, or read into values the window can take as they
// are: every count, range and table cell checked, and a whole file written back the same way.

#include <string>

#include "core/pg_table.h"
#include "fuzz_check.h"
#include "storage/config_file.h"

using namespace zp;
using fuzz::require;

static void checkRead(const ConfigFile& c, const ConfigShape& shape, std::string_view input) {
    const auto in = [](double v, ValueRange r) { return v >= r.low && v <= r.high; };
    require(c.sections >= 1 && c.sections <= kConfigSectionCount, "1 to 9 sections", input);
    require(c.lines >= 2 && c.lines <= shape.lineCount(), "no more lines than the layout", input);
    require(!c.has(ConfigSection::Prf) || in(c.prf, shape.prf), "a PRF in range", input);
    const auto rows = static_cast<std::size_t>(shape.rows);
    if (c.has(ConfigSection::Delays)) {
        require(c.widths.size() == rows && c.delays.size() == rows, "a width and delay a row",
                input);
        for (std::size_t i = 0; i < rows; ++i)
            require(in(c.widths[i], shape.width) && in(c.delays[i], shape.delay),
                    "widths and delays in range", input);
    }
    for (const auto g : c.gains) require(g >= 0 && g <= 3, "gain codes 0 to 3", input);
    if (c.has(ConfigSection::Table)) {
        // The window stores the texts and reads rows back later: that read must never fail.
        require(c.table.size() == rows, "a table row a row", input);
        PGTable table(shape.rows);
        for (int row = 0; row < shape.rows; ++row) {
            for (int column = 0; column < PGColumnCount; ++column)
                table.cell(row, column) = c.table[std::size_t(row)][std::size_t(column)];
            const PGRow r = table.readRow(row);
            require(r.gateOutput >= 1 && r.gateOutput <= 2 && r.gpibAddress >= 1 &&
                        r.gpibAddress <= 32 && r.intPGOutput >= 1 && r.intPGOutput <= 4,
                    "table cells in their columns' ranges", input);
        }
    }
    require(c.profileParam >= 0 && c.profileParam < shape.params && c.profileFormat >= 0 &&
                c.profileFormat < shape.formats,
            "list indexes within their lists", input);
    if (c.sections != kConfigSectionCount) return;
    const std::string text = formatConfigFile(c);
    require(formatConfigFile(parseConfigFile(text, shape)) == text,
            "a whole file reads back as written", input);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    for (const bool fourPort : {false, true}) {
        const ConfigShape shape = standardConfigShape(fourPort);
        try {
            checkRead(parseConfigFile(text, shape), shape, text);
        } catch (const ConfigFileError& e) {
            const std::string what = e.what();
            require(e.line() >= 1 &&
                        what.rfind("line " + std::to_string(e.line()) + ": expected ", 0) == 0,
                    "a refusal naming its line and what was expected", text);
        }
    }
    return 0;
}
