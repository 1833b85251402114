// The configuration file on its own: where a file may end, the other analyzer type's layout,
// decimal commas and the cell texts of the table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/config_file.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

// A valid file's values, row and receiver counts as the layout asks.
ConfigFile sample(bool fourPort) {
    const ConfigShape shape = standardConfigShape(fourPort);
    ConfigFile c;
    c.prf = 12340;
    c.ifbw = 250;
    for (int row = 0; row < shape.rows; ++row) {
        c.widths.push_back(1e-6 * (row + 1));
        c.delays.push_back(0);
        c.table.push_back({"2", "13", "True", "0", "4.5", "-1.25", "1", "50", "3"});
    }
    c.gains.assign(static_cast<std::size_t>(shape.gains), 3);
    c.profileStep = 1e-8;
    return c;
}

std::string error(const std::string& text, bool fourPort) {
    try {
        parseConfigFile(text, standardConfigShape(fourPort));
    } catch (const ConfigFileError& e) {
        return e.what();
    }
    return "(read)";
}

TEST(ConfigFile, EndsLayoutsAndDecimalCommas) {
    const std::string two = formatConfigFile(sample(false));
    const std::string four = formatConfigFile(sample(true));
    const std::vector<std::string> lines = fileLines(two);
    const auto first = [&](std::size_t n) {
        return joinLines({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n)});
    };
    std::vector<std::string> fourLines = fileLines(four);
    fourLines[91] = "24";  // the four-port parameter list ends at 23
    struct Case {
        std::string text;
        bool fourPort;
        std::string outcome;
    };
    const Case cases[] = {
        {first(67), false, "(read)"},
        {first(68), false, "line 69: expected UseInternalGates, 0 or 1, found the end of the file"},
        {first(81), false, "line 82: expected UseInternalMod, 0 or 1, found the end of the file"},
        {first(1), false,
         "line 2: expected the pulse repetition frequency, a number from 0.001 to 165000000 Hz, "
         "found the end of the file"},
        {"", false,
         "line 1: expected the title \"Pulse Repetition Frequency(Hz)\", found the end of the "
         "file"},
        {two + "x\r\n", false,
         "line 83: expected the end of the file after the last section, found \"x\""},
        {two + "\r\n \r\n", false, "(read)"},
        {four, false,
         "line 11: expected the title \"Pulse Delay Configuration\", found \"6E-06\" (the file "
         "was saved on a four-port analyzer; this analyzer is two-port)"},
        {two, true,
         "line 12: expected the title \"Pulse Delay Configuration\", found \"0\" (the file was "
         "saved on a two-port analyzer; this analyzer is four-port)"},
        {joinLines(fourLines), true,
         "line 92: expected the profile parameter, a whole number 0 to 23, found \"24\""},
        {first(4) + "Widths\r\n", false,
         "line 5: expected the title \"Pulse Width Configuration\", found \"Widths\""},
        {first(5) + std::string(50, '9') + "\r\n", false,
         "line 6: expected the pulse width of row 0, a number from 3.4E-09 to 1E+18 s, found \"" +
             std::string(40, '9') + "...\""},
        {first(5) + "1,000.5\r\n", false, "line 6: expected the pulse width of row 0"},
        {first(5) + "1,0,5\r\n", false, "line 6: expected the pulse width of row 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error(c.text, c.fourPort).substr(0, c.outcome.size()), c.outcome);
    }
    EXPECT_EQ(parseConfigFile(first(67), standardConfigShape(false)).sections, 6);
    // Lines ending in a bare LF, and a master flag with a decimal comma, kept with the point.
    std::string unix;
    for (const std::string& line : lines) unix += (&line == &lines[24] ? "0,5" : line) + "\n";
    EXPECT_EQ(parseConfigFile(unix, standardConfigShape(false)).table[0][Master], "0.5");
}

TEST(ConfigFile, EveryTitleIsCheckedWhereTheLayoutPutsIt) {
    const ConfigShape shape = standardConfigShape(false);
    const std::vector<std::string> lines = fileLines(formatConfigFile(sample(false)));
    const int at[kConfigSectionCount] = {1, 3, 5, 11, 17, 22, 68, 71, 80};
    for (int i = 0; i < kConfigSectionCount; ++i) {
        std::vector<std::string> broken = lines;
        broken[static_cast<std::size_t>(at[i] - 1)] = "x";
        EXPECT_EQ(error(joinLines(broken), false),
                  "line " + std::to_string(at[i]) + ": expected the title \"" +
                      configTitle(static_cast<ConfigSection>(i)) + "\", found \"x\"");
    }
    EXPECT_EQ(shape.lineCount(), 82);
}

TEST(ConfigFile, TableTextsKeepTextCellsAndWriteTypedCellsInTheirColumnForm) {
    PGTable table(2);
    table.writeRow(0, {1, 11, kTrue, kChecked, 0.1f, -1.25f, kUnchecked, 10000, 4});
    table.cell(0, GpibAddress) = 12.0;  // start-up keeps this column as a double
    table.writeRow(1, {2, 11, kFalse, kUnchecked, 5.0f, 0.0f, kChecked, 50, 2});
    table.cell(1, Master) = std::string("True");
    table.cell(1, HighLevel) = std::string(" 3.25 ");
    const std::vector<ConfigTableRow> texts = configTableTexts(table, 2);
    EXPECT_EQ(texts[0], (ConfigTableRow{"1", "12", "-1", "1", "0.1", "-1.25", "0", "10000", "4"}));
    EXPECT_EQ(texts[1], (ConfigTableRow{"2", "11", "True", "0", " 3.25 ", "0", "1", "50", "2"}));
}

}  // namespace
}  // namespace zp::test
