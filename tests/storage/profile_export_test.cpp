// The three profile data files whole, the running time axis, the header's date and time, the
// formats' names, and numpy reading the comma-delimited file.

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "forms/golden.h"
#include "storage/profile_export.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

ProfileExport profile(int points, double start, double step) {
    ProfileExport p{
        {}, start, step, points, "PNX-9", "S21", {"Monday, December 7, 2026", "06:05:09"}};
    for (int i = 0; i < points; ++i) p.points.push_back({0.5 * i, -0.25 * i});
    return p;
}

// 101 points: every format's count lines and the time axis run to the last point. Header texts
// keep to their line.
TEST(ProfileExport, EveryFormatWholeAndWhatItRefuses) {
    ProfileExport p = profile(101, 1e-6, 100e-9);
    p.points[1] = {1.5e-6, -0.25};
    p.points[2] = {0.0, 1234.5};
    p.model = "PNX-9\r\nrev B\n";
    p.param = "S\n21";
    Golden g(__FILE__);
    for (const ExportFormat f :
         {ExportFormat::Touchstone, ExportFormat::CommaDelimited, ExportFormat::Citifile}) {
        g(exportFormatName(f));
        g.lines(profileExportText(p, f));
    }
    for (const auto& [count, values] : {std::pair{0, 0}, {3, 2}, {1, 2}, {-1, 0}}) {
        p = profile(values, 0.0, 1e-9);
        p.pointCount = count;
        g(thrown<std::invalid_argument>([&] { profileExportText(p, ExportFormat::Touchstone); }));
    }
    for (const int entry : {0, 1, 2, 3, 4}) g("entry", entry, exportFormatOfEntry(entry));
    for (const char* name : {"prn", "cti", "s1p", "S1P", "csv"}) g(name, exportFormatOfName(name));
    // The header's date and time.
    using namespace std::chrono;
    const std::pair<year_month_day, seconds> times[] = {{2026y / December / 7, 6h + 5min + 9s},
                                                        {2026y / December / 6, 23h + 59min + 59s},
                                                        {2028y / February / 29, 0s},
                                                        {2027y / January / 2, 12h + 30min},
                                                        {2027y / September / 10, 13h + 7s}};
    for (const auto& [day, at] : times)
        g(exportStamp(local_days{day} + at).date, exportStamp(local_days{day} + at).time);
}

class ProfileExportFiles : public TempFolder {};

TEST_F(ProfileExportFiles, NumpyReadsTheCommaDelimitedFileAsWritten) {
    std::string python;  // the pyenv one on PATH may lack numpy where the system's has it
    for (const std::string p : {"/usr/bin/python3", "python3"})
        if (std::system((p + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0) python = p;
    if (python.empty()) GTEST_SKIP() << "no python3 with numpy";
    ProfileExport p = profile(21, 1e-6, 100e-9);
    p.points[4] = {-3.25e-9, 6.5e4};
    writeBytes(path("a.prn"), profileExportText(p, ExportFormat::CommaDelimited));
    std::string expected;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const auto& [re, im] = p.points[i];
        expected += note(1e-6 + 100e-9 * double(i)) + " " + note(re) + " " + note(im) + "\n";
    }
    writeBytes(path("expected.txt"), expected);
    const std::string run = python + " " ZP_SOURCE_DIR "/scripts/check-export.py " + path("a.prn") +
                            " " + path("expected.txt");
    EXPECT_EQ(std::system(run.c_str()), 0) << run;
    // A value one digit off in the sixth decimal is caught.
    writeBytes(path("expected.txt"), "1.000001e-06 0 0" + expected.substr(expected.find('\n')));
    EXPECT_NE(std::system(run.c_str()), 0) << run;
}

}  // namespace
}  // namespace zp::test
