#pragma once
// The measured pulse profile as a data file: Touchstone (.s1p), comma-delimited (.prn) or
// CITIfile (.cti). Notebooks and report scripts read these files by position, so every line is
// fixed, down to the number form and the CR LF line ends.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zp {

// The save dialog's filter; the entry chosen (1 up) is the format.
inline constexpr const char* kProfileExportFilter =
    "Touchstone Format (*.s1p)|*.s1p|Comma Delimited (*.prn)|*.prn|Citifile Format (*.cti)|*.cti";

// Numbered as the filter's entries.
enum class ExportFormat { Touchstone = 1, CommaDelimited = 2, Citifile = 3 };

// The format of a filter entry (1 to 3); nothing for any other entry.
std::optional<ExportFormat> exportFormatOfEntry(int entry);
// "s1p", "prn" or "cti"; nothing for any other word.
std::optional<ExportFormat> exportFormatOfName(std::string_view name);
const char* exportFormatName(ExportFormat format);

// When the file was saved, as written in its header.
struct ExportStamp {
    std::string date;  // "Monday, December 7, 2026"
    std::string time;  // "06:05:09", 24-hour
};

// The stamp of a local wall-clock time. The date is always in English, so that files written on
// different benches read alike.
ExportStamp exportStamp(std::chrono::local_seconds when);
// The stamp of a moment in the system's local time zone.
ExportStamp exportStampAt(std::chrono::system_clock::time_point when);

// Everything a file holds, as plain values.
struct ProfileExport {
    std::vector<std::pair<double, double>> points;  // (re, im) of each gate delay
    double start = 0.0;                             // seconds, the first gate delay
    double step = 0.0;                              // seconds between delays
    std::int64_t pointCount = 0;                    // the window's count; must match points
    std::string model;                              // the analyzer's model text
    std::string param;                              // the measured parameter, e.g. "S21"
    ExportStamp stamp;
};

// The whole file text. Touchstone and comma-delimited texts end in an empty line (each line's CR
// LF and one more); the CITIfile ends with "END" and its CR LF. Throws std::invalid_argument when
// the point count is below 1 or differs from the number of points.
std::string profileExportText(const ProfileExport& data, ExportFormat format);

}  // namespace zp
