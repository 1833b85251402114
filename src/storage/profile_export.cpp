/*
 * Builds the text of a pulse profile export in one of three layouts from plain values, and maps
 * save-dialog entries and extension words to formats. profileExportText checks that the point
 * count matches the values, derives the time axis by stepping from the start, removes line breaks
 * from header texts and passes them to one layout writer. Each writer collects CR LF-terminated
 * lines through Lines. exportStampAt turns a moment into local wall-clock time, and exportStamp
 * spells that time out for the headers.
 */
#include "storage/profile_export.h"

#include <ctime>
#include <stdexcept>

#include "core/numeric.h"

namespace zp {

namespace {

constexpr const char* kLineEnd = "\r\n";

constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// Negative zero reads as zero: "-0.000000e+000" would only puzzle a reader.
std::string number(double v) {
    // -0.0 compares equal to 0.0, so the ternary hands exportText a positive zero.
    return exportText(v == 0.0 ? 0.0 : v);
}

std::string twoDigits(long long n) {
    // Pads to two digits, so 6 gives "06"; the clock fields of one day never need more than two.
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A header text stays on its line whatever the analyzer put into it.
std::string oneLine(std::string_view text) {
    // Trailing CR and LF are cut and inner ones become spaces: "S21\r\n" gives "S21", and "A\nB"
    // gives "A B".
    std::string out(text);
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

// Summed point by point, as the window's delays were stepped, not start + i * step.
std::vector<double> timeAxis(const ProfileExport& data) {
    // Sized by pointCount, which profileExportText has already matched to the points. Each time is
    // the previous one plus step, so rounding builds up the way the stepped delays did.
    std::vector<double> t(static_cast<std::size_t>(data.pointCount));
    double at = data.start;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i > 0) at += data.step;
        t[i] = at;
    }
    return t;
}

// Every added line gets CR LF. take moves the text out, so each Lines is used once.
class Lines {
  public:
    void add(const std::string& line) { text_ += line + kLineEnd; }
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
};

std::string touchstone(const ProfileExport& d, const std::vector<double>& t,
                       const std::string& model, const std::string& param) {
    Lines out;
    out.add("!" + model);
    out.add("!Date: " + d.stamp.date + " " + d.stamp.time);
    out.add("!Pulse Profile");
    out.add("!S1P File: Measurement Channel: " + param);
    // The option line declares the axis unit as seconds, S data as real/imaginary pairs, and a
    // reference resistance of 50 ohms.
    out.add("# Sec S RI R 50");
    for (std::size_t i = 0; i < t.size(); ++i) {
        out.add(number(t[i]) + "  " + number(d.points[i].first) + "  " +
                number(d.points[i].second));
    }
    // The extra line end leaves an empty last line after the data.
    return out.take() + kLineEnd;
}

std::string commaDelimited(const ProfileExport& d, const std::vector<double>& t,
                           const std::string& model) {
    Lines out;
    out.add("\"Pulse Profile\",\"" + model + "\", \"Date: " + d.stamp.date + " " + d.stamp.time +
            "\"");
    // The column title line ends in a comma, and data lines separate values with ", "; both belong
    // to the fixed layout.
    out.add("\"Time (sec)\",\"Real\",\"Imaginary\",");
    for (std::size_t i = 0; i < t.size(); ++i) {
        out.add(number(t[i]) + ", " + number(d.points[i].first) + ", " +
                number(d.points[i].second));
    }
    return out.take() + kLineEnd;
}

std::string citifile(const ProfileExport& d, const std::vector<double>& t,
                     const std::string& model) {
    Lines out;
    out.add("CITIFILE A.01.01");
    out.add("!" + model);
    out.add("!Pulse Profile");
    out.add("!Date: " + d.stamp.date + " " + d.stamp.time);
    out.add("NAME PULSE_PROFILE");
    // The count written here must equal the number of values in the list, which t guarantees.
    out.add("VAR Time MAG " + std::to_string(t.size()));
    out.add("DATA B RI");
    out.add("VAR_LIST_BEGIN");
    for (const double time : t) out.add(number(time));
    out.add("VAR_LIST_END");
    out.add("BEGIN");
    for (std::size_t i = 0; i < t.size(); ++i)
        out.add(number(d.points[i].first) + "," + number(d.points[i].second));
    // The final line end is END's own: the file ends "END" CR LF.
    out.add("END");
    return out.take();
}

}  // namespace

std::optional<ExportFormat> exportFormatOfEntry(int entry) {
    // Filter entries count from 1, matching the enum values.
    if (entry < 1 || entry > 3) return std::nullopt;
    return static_cast<ExportFormat>(entry);
}

std::optional<ExportFormat> exportFormatOfName(std::string_view name) {
    for (int entry = 1; entry <= 3; ++entry) {
        const auto format = static_cast<ExportFormat>(entry);
        // The match is exact and case-sensitive, so "S1P" gives nothing.
        if (name == exportFormatName(format)) return format;
    }
    return std::nullopt;
}

const char* exportFormatName(ExportFormat format) {
    switch (format) {
        case ExportFormat::Touchstone:
            return "s1p";
        case ExportFormat::CommaDelimited:
            return "prn";
        case ExportFormat::Citifile:
            return "cti";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

ExportStamp exportStamp(std::chrono::local_seconds when) {
    using namespace std::chrono;
    // Splits at local midnight: the day gives the date and weekday, the remainder gives the time
    // of day. c_encoding counts from Sunday as 0, the order of kWeekdays, and months count from 1.
    const local_days day = floor<days>(when);
    const year_month_day ymd{day};
    const hh_mm_ss clock{when - day};
    ExportStamp s;
    s.date = std::string(kWeekdays[weekday{day}.c_encoding()]) + ", " +
             kMonths[static_cast<unsigned>(ymd.month()) - 1] + " " +
             std::to_string(static_cast<unsigned>(ymd.day())) + ", " +
             std::to_string(static_cast<int>(ymd.year()));
    s.time = twoDigits(clock.hours().count()) + ":" + twoDigits(clock.minutes().count()) + ":" +
             twoDigits(clock.seconds().count());
    return s;
}

ExportStamp exportStampAt(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const sys_seconds utc = floor<seconds>(when);
    // localtime_r reports the zone's offset from UTC at that moment in tm_gmtoff, which is added
    // to the UTC seconds to get the wall-clock time; fractions of a second are dropped first.
    const std::time_t t = system_clock::to_time_t(utc);
    std::tm local{};
    ::localtime_r(&t, &local);
    return exportStamp(local_seconds{utc.time_since_epoch() + seconds{local.tm_gmtoff}});
}

std::string profileExportText(const ProfileExport& data, ExportFormat format) {
    const auto held = static_cast<std::int64_t>(data.points.size());
    // Checked before anything is built, since the writers index points by the axis's length.
    if (data.pointCount < 1 || data.pointCount != held) {
        throw std::invalid_argument(
            "a profile export needs 1 or more points and a value for each: " +
            std::to_string(data.pointCount) + " points, " + std::to_string(held) + " values");
    }
    const std::vector<double> t = timeAxis(data);
    // The parameter text goes only into the Touchstone header, so it is cleaned only there.
    const std::string model = oneLine(data.model);
    switch (format) {
        case ExportFormat::Touchstone:
            return touchstone(data, t, model, oneLine(data.param));
        case ExportFormat::CommaDelimited:
            return commaDelimited(data, t, model);
        case ExportFormat::Citifile:
            return citifile(data, t, model);
    }
    // Reached for a format value outside 1 to 3.
    throw std::invalid_argument("unknown export format " +
                                std::to_string(static_cast<int>(format)) + " (expected 1 to 3)");
}

}  // namespace zp
