// Save Data: the measured profile as a Touchstone, comma-delimited or CITIfile data file.

#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

#include "forms/main_form.h"
#include "forms/profile_form.h"
#include "storage/atomic_file.h"
#include "storage/profile_export.h"

namespace zp {

namespace {

constexpr const char* kOverwriteQuestion = "Do you wish to overwrite the existing file?";

}  // namespace

void ProfileForm::timeAxisEdited() {
    b_save.enabled = false;
}

// If the analyzer cannot be reached, the error is shown and an empty model is returned, so the
// export still goes ahead. A trailing period is dropped from the error text so the joined sentence
// ends with only one: "Timeout." becomes "...: Timeout. The model line is left empty."
std::string ProfileForm::exportModelText() {
    try {
        return main_.bench().connectAnalyzer()->modelText();
    } catch (const std::exception& e) {
        std::string why = e.what();
        if (!why.empty() && why.back() == '.') why.pop_back();
        ui_.message("Cannot read the analyzer's model for the file header: " + why +
                        ". The model line is left empty.",
                    MessageKind::Warning);
        return {};
    }
}

void ProfileForm::b_save_Click() {
    // Cleared first, so every early return below leaves lastExport_ empty, as lastExport()
    // promises.
    lastExport_.reset();
    // A continuous sweep replaces the data under the file; Stop first.
    if (sweepRunning_ && !stopRequested_ && chk_Mode.checked()) return;

    // The data carry their own parameter and time axis: a selection or field changed after the
    // measurement says nothing about them.
    ProfileExport data;
    data.model = exportModelText();
    data.param = measuredParam_;
    data.start = dataStart_;
    data.step = dataStep_;
    // Only re and im are copied. The exporter rebuilds the time axis from start and step.
    for (const ProfilePoint& p : ProfileData_) data.points.push_back({p.re, p.im});
    data.pointCount = static_cast<std::int64_t>(data.points.size());
    data.stamp = exportStampAt(std::chrono::system_clock::now());

    // The model is read before the dialog opens, so any model warning is shown before the user
    // picks a file.
    const std::optional<SaveFileChoice> choice = ui_.chooseSaveFile(kProfileExportFilter);
    if (!choice) return;
    const std::optional<ExportFormat> format = exportFormatOfEntry(choice->filterEntry);
    if (!format) {
        ui_.message("Cannot save the profile data: filter entry " +
                        std::to_string(choice->filterEntry) +
                        " is none of Touchstone (1), comma-delimited (2) or CITIfile (3).",
                    MessageKind::Warning);
        return;
    }
    // With an error_code, exists returns false when it cannot check. Such a path is treated as a
    // new file, and no overwrite question is asked.
    std::error_code error;
    const bool exists = std::filesystem::exists(choice->path, error);
    if (exists && !ui_.ask(kOverwriteQuestion)) return;
    try {
        writeFileAtomically(choice->path, profileExportText(data, *format));
        // Recorded only after the write returns without an exception, so a failed save leaves no
        // report.
        lastExport_ = ExportReport{choice->path, exportFormatName(*format), data.points.size()};
    } catch (const std::exception& e) {
        ui_.message(std::string("Cannot save the profile data: ") + e.what() +
                        (exists ? ". The existing file is unchanged." : "."),
                    MessageKind::Warning);
    }
}

}  // namespace zp
