// The configuration file's layout and its writer.

#include "storage/config_file.h"

#include <string>
#include <utility>
#include <variant>

#include "core/numeric.h"

namespace zp {

namespace {

// configTitle indexes this by the section's integer value, so entries must stay in ConfigSection's
// order.
constexpr const char* kTitles[kConfigSectionCount] = {
    "Pulse Repetition Frequency(Hz)",
    "IF Bandwidth(Hz)",
    "Pulse Width Configuration",
    "Pulse Delay Configuration",
    // The same title whatever the receivers: older programs wrote it so.
    "Rx Gain Config(A,R1,R2,B)",
    "Pulse Generator Output Channel Configuration",
    "Internal gate and FixedPRF flags",
    "Pulse profile settings",
    "Internal Pulse Generator and Modulator Configuration",
};

// A typed column value in the file's text form.
std::string columnText(const PGRow& row, int column) {
    switch (column) {
        case GateOutput:
            return std::to_string(row.gateOutput);
        case GpibAddress:
            return std::to_string(row.gpibAddress);
        case Master:
            // A true master is written as -1 and anything else as 0.
            return isTrue(row.master) ? "-1" : "0";
        case Enabled:
            return std::to_string(row.enabled);
        case HighLevel:
            return singleText(row.highLevel);
        case LowLevel:
            return singleText(row.lowLevel);
        case Complement:
            return std::to_string(row.complement);
        case LoadImpedance:
            return std::to_string(row.loadImpedance);
        // Every column not named above, including any out-of-range index, is written from
        // intPGOutput.
        default:
            return std::to_string(row.intPGOutput);
    }
}

class Writer {
  public:
    // Every line, the last included, ends in CR LF.
    void line(const std::string& text) { out_ += text + "\r\n"; }
    void title(ConfigSection s) { line(configTitle(s)); }
    void number(double v) { line(generalText(v)); }
    void whole(int v) { line(std::to_string(v)); }
    // Moves the text out, so it is meant to be called once, after all lines are written.
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

}  // namespace

const char* configTitle(ConfigSection section) {
    return kTitles[static_cast<int>(section)];
}

// A four-port shape gives 6 rows, 8 gains and 24 params; otherwise 5, 4 and 8.
ConfigShape standardConfigShape(bool fourPort) {
    ConfigShape shape;
    shape.rows = fourPort ? 6 : 5;
    shape.gains = fourPort ? 8 : 4;
    shape.params = fourPort ? 24 : 8;
    return shape;
}

std::vector<ConfigTableRow> configTableTexts(const PGTable& table, int rows) {
    std::vector<ConfigTableRow> texts;
    for (int row = 0; row < rows; ++row) {
        const PGRow typed = table.readRow(row);
        ConfigTableRow& out = texts.emplace_back();
        for (int column = 0; column < PGColumnCount; ++column) {
            // A cell that holds a string is written exactly as stored; any other cell is rendered
            // from the typed row read above.
            const auto* text = std::get_if<std::string>(&table.cell(row, column));
            out[static_cast<std::size_t>(column)] = text ? *text : columnText(typed, column);
        }
    }
    return texts;
}

// Sections follow a fixed order, each value on its own line under its title; table cells are
// written row by row, one cell per line, with no count ahead of them.
std::string formatConfigFile(const ConfigFile& c) {
    Writer w;
    w.title(ConfigSection::Prf);
    w.number(c.prf);
    w.title(ConfigSection::Ifbw);
    w.number(c.ifbw);
    w.title(ConfigSection::Widths);
    for (double v : c.widths) w.number(v);
    w.title(ConfigSection::Delays);
    for (double v : c.delays) w.number(v);
    w.title(ConfigSection::Gains);
    for (std::int16_t g : c.gains) w.whole(g);
    w.title(ConfigSection::Table);
    for (const ConfigTableRow& row : c.table) {
        for (const std::string& cell : row) w.line(cell);
    }
    w.title(ConfigSection::Flags);
    w.whole(c.useInternalGates);
    // Unlike the integer flag above it, fixedPRF is written as the words True or False.
    w.line(isTrue(c.fixedPRF) ? "True" : "False");
    w.title(ConfigSection::Profile);
    // The four profile doubles come first, then the four profile integers.
    for (double v : {c.profileStart, c.profileStop, c.profileStep, c.profileCWFreq}) w.number(v);
    for (int v : {c.profileSrcPort, c.profileParam, c.profileCoupled, c.profileFormat}) w.whole(v);
    w.title(ConfigSection::Internal);
    w.whole(c.useInternalPG);
    w.whole(c.useInternalMod);
    return w.take();
}

}  // namespace zp
