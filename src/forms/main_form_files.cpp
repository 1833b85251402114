// Save and Recall: the whole setup to a configuration file and back. A recall checks the whole
// file before it changes anything; a save replaces the file in one step.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "forms/main_form.h"
#include "storage/atomic_file.h"
#include "storage/config_file.h"

namespace zp {

namespace {

constexpr const char* kOverwriteQuestion = "Do you wish to overwrite the existing file?";
// A configuration is about 2 kB; anything much larger is the wrong file.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

// Same clamp as the main window's row rule: NumOutputs held between 0 and the rows the window has,
// so the file never lists rows the window lacks.
int fileRows(const MainForm& form) {
    return std::clamp<int>(form.state().NumOutputs, 0, form.rowCount());
}

// The layout and value ranges of this analyzer's files: the rows and receivers it has, the
// ranges of its own fields.
ConfigShape shapeOf(const MainForm& form) {
    // The row fields' ranges come from row 0, since setRowCount builds every row with the same
    // limits; with no rows the standard shape's ranges stand.
    ConfigShape shape = standardConfigShape(form.state().isFourPort());
    shape.rows = fileRows(form);
    shape.gains = static_cast<int>(form.state().ReceiverGains.size());
    shape.prf = {form.VexoEdit_prf.lower(), form.VexoEdit_prf.upper()};
    shape.ifbw = {form.VexoEdit_IFBW.lower(), form.VexoEdit_IFBW.upper()};
    if (form.rowCount() > 0) {
        shape.width = {form.VexoEdit_width[0].lower(), form.VexoEdit_width[0].upper()};
        shape.delay = {form.VexoEdit_delay[0].lower(), form.VexoEdit_delay[0].upper()};
    }
    return shape;
}

// Values come from the entry fields as they stand rather than from the state, and only the first
// fileRows rows are written.
ConfigFile configOf(const MainForm& form) {
    const PulsedModule& s = form.state();
    const int rows = fileRows(form);
    ConfigFile c;
    c.prf = form.VexoEdit_prf.value();
    c.ifbw = form.VexoEdit_IFBW.value();
    for (int row = 0; row < rows; ++row) {
        c.widths.push_back(form.VexoEdit_width[row].value());
        c.delays.push_back(form.VexoEdit_delay[row].value());
    }
    c.gains = s.ReceiverGains;
    c.table = configTableTexts(s.Table, rows);
    c.useInternalGates = s.UseInternalGates;
    c.fixedPRF = s.FixedPRF;
    c.profileStart = s.ProfileStart;
    c.profileStop = s.ProfileStop;
    c.profileStep = s.ProfileStep;
    c.profileCWFreq = s.ProfileCWFreq;
    c.profileSrcPort = s.ProfileSrcPort;
    c.profileParam = s.ProfileParam;
    c.profileCoupled = s.ProfileCoupled;
    c.profileFormat = s.ProfileFormat;
    c.useInternalPG = s.UseInternalPG;
    c.useInternalMod = s.UseInternalMod;
    return c;
}

// A "use" value of 1 for hardware the analyzer lacks is read as 0; the name goes on the list the
// person is told about.
Check16 usable(Check16 fromFile, bool present, const char* name, std::vector<std::string>& lacked) {
    if (fromFile != kChecked || present) return fromFile;
    lacked.emplace_back(name);
    return kUnchecked;
}

// Example: {"a", "b", "c"} gives "a, b or c", one part gives that part alone, and no parts give an
// empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " or " : ", ";
        text += parts[i];
    }
    return text;
}

}  // namespace

void MainForm::b_save_Click() {
    // Cleared first so that a cancel, a refusal to overwrite or a failure leaves no report.
    lastFile_.reset();
    const std::optional<SaveFileChoice> choice = ui_.chooseSaveFile(kConfigFileFilter);
    if (!choice) return;
    const std::string& path = choice->path;
    std::error_code error;
    // The error_code form never throws; if the check fails, exists is false and the person is not
    // asked.
    const bool exists = std::filesystem::exists(path, error);
    if (exists && !ui_.ask(kOverwriteQuestion)) return;
    try {
        // Formatting and writing share one try, so a failure in either becomes a single warning;
        // the write replaces the file in one step, so an existing file stays as it was on failure.
        const std::string text = formatConfigFile(configOf(*this));
        writeFileAtomically(path, text);
        // Lines are counted as newline characters, so a last line without one is not counted.
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        lastFile_ = FileReport{path, lines, kConfigSectionCount};
    } catch (const std::exception& e) {
        ui_.message(std::string("Cannot save: ") + e.what() +
                        (exists ? ". The existing file is unchanged." : "."),
                    MessageKind::Warning);
    }
}

void MainForm::b_recall_Click() {
    // Cleared first, so a cancel or a refused file leaves no report.
    lastFile_.reset();
    const std::optional<std::string> path = ui_.chooseOpenFile(kConfigFileFilter);
    if (!path) return;
    ConfigFile c;
    try {
        // The whole file is read, capped at kMaxConfigBytes, and checked against this analyzer's
        // shape before anything changes; only ConfigFileError and FileError are caught here, and
        // anything else leaves the handler.
        c = parseConfigFile(readWholeFile(*path, kMaxConfigBytes), shapeOf(*this));
    } catch (const ConfigFileError& e) {
        ui_.message("Cannot recall \"" + *path + "\": " + e.what() + ". Nothing was changed.",
                    MessageKind::Warning);
        return;
    } catch (const FileError& e) {
        ui_.message(std::string("Cannot recall: ") + e.what() + ". Nothing was changed.",
                    MessageKind::Warning);
        return;
    }

    // Sections the file lacks leave their fields and state as they were.
    const int rows = fileRows(*this);
    std::vector<std::string> lacked;
    if (c.has(ConfigSection::Prf)) VexoEdit_prf.setValue(c.prf);
    if (c.has(ConfigSection::Ifbw)) VexoEdit_IFBW.setValue(c.ifbw);
    for (int row = 0; row < rows; ++row) {
        if (c.has(ConfigSection::Widths)) VexoEdit_width.at(row).setValue(c.widths.at(row));
        if (c.has(ConfigSection::Delays)) VexoEdit_delay.at(row).setValue(c.delays.at(row));
    }
    if (c.has(ConfigSection::Gains)) state_.ReceiverGains = c.gains;
    if (c.has(ConfigSection::Table)) {
        // The cells keep the texts; the row reader converts them when a row is used. The
        // Enabled column decides whether the row's fields can be edited.
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < PGColumnCount; ++column)
                state_.Table.cell(row, column) = c.table[row][static_cast<std::size_t>(column)];
            // A row whose Enabled cell reads 1 or more gets editable width and delay fields; 0 or
            // less locks both.
            const bool enabled = state_.SReadRow(row).enabled >= 1;
            VexoEdit_width[row].setEnabled(enabled);
            VexoEdit_delay[row].setEnabled(enabled);
        }
    }
    if (c.has(ConfigSection::Flags)) {
        state_.UseInternalGates = usable(c.useInternalGates, state_.internalGatesAvailable(),
                                         "internal IF gates", lacked);
        // The state is set directly and then again by the click rule from the box, so both agree.
        state_.FixedPRF = c.fixedPRF;
        // Setting the box runs its click rule, as a person's click would.
        chk_FixedPRF.value = isTrue(c.fixedPRF) ? kChecked : kUnchecked;
        chk_FixedPRF_Click();
    }
    if (c.has(ConfigSection::Profile)) {
        state_.ProfileStart = c.profileStart;
        state_.ProfileStop = c.profileStop;
        state_.ProfileStep = c.profileStep;
        state_.ProfileCWFreq = c.profileCWFreq;
        state_.ProfileSrcPort = c.profileSrcPort;
        state_.ProfileParam = c.profileParam;
        state_.ProfileCoupled = c.profileCoupled;
        state_.ProfileFormat = c.profileFormat;
    }
    if (c.has(ConfigSection::Internal)) {
        state_.UseInternalPG = usable(c.useInternalPG, isTrue(state_.HasInternalPG),
                                      "internal pulse generators", lacked);
        state_.UseInternalMod =
            usable(c.useInternalMod, isTrue(state_.HasInternalMod), "internal modulators", lacked);
    }

    // Afterwards the rows are normalised and the PRF rule runs, both without a step-up, as at
    // start-up.
    for (int row = 0; row < rows; ++row) {
        SNormalizeValue(VexoEdit_width[row], false);
        SNormalizeValue(VexoEdit_delay[row], false);
    }
    runPrfRule(false);
    lastFile_ = FileReport{*path, c.lines, c.sections};

    // The note about missing hardware comes last, as information, after the recall has fully taken
    // effect.
    if (!lacked.empty()) {
        ui_.message("This analyzer has no " + joined(lacked) +
                        ": the file's setting to use them was read as 0 (not used).",
                    MessageKind::Information);
    }
}

}  // namespace zp
