// The configuration file on its own: where a file may end, every title where the layout puts it,
// the other analyzer type's layout, decimal commas and the cell texts of the table.

#include <string>
#include <vector>

#include "forms/golden.h"
#include "storage/config_file.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

// A valid file's values, row and receiver counts as the layout asks.
std::string sample(bool fourPort) {
    const ConfigShape shape = standardConfigShape(fourPort);
    ConfigFile c;
    c.prf = 12340;
    c.ifbw = 250;
    c.profileStep = 1e-8;
    for (int row = 0; row < shape.rows; ++row) c.widths.push_back(1e-6 * (row + 1));
    c.delays.assign(c.widths.size(), 0);
    c.table.assign(c.widths.size(), {"2", "13", "True", "0", "4.5", "-1.25", "1", "50", "3"});
    c.gains.assign(static_cast<std::size_t>(shape.gains), 3);
    return formatConfigFile(c);
}

TEST(ConfigFile, EndsTitlesLayoutsAndDecimalCommas) {
    const std::string two = sample(false), four = sample(true);
    const std::vector<std::string> lines = fileLines(two);
    const auto first = [&](long n) { return joinLines({lines.begin(), lines.begin() + n}); };
    const auto with = [](auto l, int at, std::string t) { return l.at(at) = t, joinLines(l); };
    std::vector<std::string> twoPort;
    for (const long n : {67, 68, 81, 1}) twoPort.push_back(first(n));
    twoPort.insert(twoPort.end(), {"", two + "x\r\n", two + "\r\n \r\n", four});
    for (const std::string& last :
         {std::string(50, '9'), std::string(40, '9'), std::string("1,000.5"), std::string("1,0,5")})
        twoPort.push_back(first(5) + last + "\r\n");
    for (const int title : {0, 2, 4, 10, 16, 21, 67, 70, 79})
        twoPort.push_back(with(lines, title, "x"));
    Golden g(__FILE__);
    for (const std::string& text : twoPort)
        g(thrown<ConfigFileError>([&] { parseConfigFile(text, standardConfigShape(false)); }));
    // The four-port parameter list ends at 23.
    for (const std::string& text : {two, with(fileLines(four), 91, "24")})
        g(thrown<ConfigFileError>([&] { parseConfigFile(text, standardConfigShape(true)); }));
    g(parseConfigFile(first(67), standardConfigShape(false)).sections,
      standardConfigShape(false).lineCount());
    // Lines ending in a bare LF, and a master flag with a decimal comma, kept with the point.
    std::string unix;
    for (const std::string& line : lines) unix += (&line == &lines[24] ? "0,5" : line) + "\n";
    g(parseConfigFile(unix, standardConfigShape(false)).table[0][Master]);

    PGTable table(2);
    table.writeRow(0, {1, 11, kTrue, kChecked, 0.1f, -1.25f, kUnchecked, 10000, 4});
    table.cell(0, GpibAddress) = 12.0;  // start-up keeps this column as a double
    table.writeRow(1, {2, 11, kFalse, kUnchecked, 5.0f, 0.0f, kChecked, 50, 2});
    table.cell(1, Master) = std::string("True");
    table.cell(1, HighLevel) = std::string(" 3.25 ");
    for (const ConfigTableRow& row : configTableTexts(table, 2)) g(row);
}

}  // namespace
}  // namespace zp::test
