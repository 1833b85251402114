// The three profile data files line by line, the time axis, the header's date and time, and a
// CITIfile reader of the test's own reading what the writer wrote.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/profile_export.h"
#include "storage/temp_folder.h"

namespace zp::test {
namespace {

const ExportStamp kStamp{"Monday, December 7, 2026", "06:05:09"};

ProfileExport profile(int points, double start, double step) {
    ProfileExport p;
    for (int i = 0; i < points; ++i) p.points.push_back({0.5 * i, -0.25 * i});
    p.pointCount = points;
    p.start = start;
    p.step = step;
    p.model = "PNX-9";
    p.param = "S21";
    p.stamp = kStamp;
    return p;
}

TEST(ProfileExport, TwoPointFilesExactly) {
    ProfileExport p = profile(2, 0.0, 2.5e-7);
    p.points = {{1.5e-6, -0.25}, {0.0, 1234.5}};
    const std::string head = "!PNX-9\r\n!Date: Monday, December 7, 2026 06:05:09\r\n";
    const std::pair<ExportFormat, std::string> cases[] = {
        {ExportFormat::Touchstone,
         head + "!Pulse Profile\r\n!S1P File: Measurement Channel: S21\r\n# Sec S RI R 50\r\n"
                "0.000000e+000  1.500000e-006  -2.500000e-001\r\n"
                "2.500000e-007  0.000000e+000  1.234500e+003\r\n\r\n"},
        {ExportFormat::CommaDelimited,
         "\"Pulse Profile\",\"PNX-9\", \"Date: Monday, December 7, 2026 06:05:09\"\r\n"
         "\"Time (sec)\",\"Real\",\"Imaginary\",\r\n"
         "0.000000e+000, 1.500000e-006, -2.500000e-001\r\n"
         "2.500000e-007, 0.000000e+000, 1.234500e+003\r\n\r\n"},
        {ExportFormat::Citifile,
         "CITIFILE A.01.01\r\n!PNX-9\r\n!Pulse Profile\r\n"
         "!Date: Monday, December 7, 2026 06:05:09\r\nNAME PULSE_PROFILE\r\n"
         "VAR Time MAG 2\r\nDATA B RI\r\nVAR_LIST_BEGIN\r\n0.000000e+000\r\n2.500000e-007\r\n"
         "VAR_LIST_END\r\nBEGIN\r\n1.500000e-006,-2.500000e-001\r\n0.000000e+000,1.234500e+003\r\n"
         "END\r\n"},
    };
    for (const auto& [format, text] : cases) {
        EXPECT_EQ(profileExportText(p, format), text) << exportFormatName(format);
    }
}

TEST(ProfileExport, HundredAndOnePointsAndTheRunningTimeAxis) {
    const ProfileExport p = profile(101, 1e-6, 100e-9);
    const std::vector<std::string> s1p = fileLines(profileExportText(p, ExportFormat::Touchstone));
    ASSERT_EQ(s1p.size(), 5u + 101u + 1u);
    EXPECT_EQ(s1p[4], "# Sec S RI R 50");
    EXPECT_EQ(s1p[5], "1.000000e-006  0.000000e+000  0.000000e+000");
    EXPECT_EQ(s1p[6], "1.100000e-006  5.000000e-001  -2.500000e-001");
    EXPECT_EQ(s1p[105], "1.100000e-005  5.000000e+001  -2.500000e+001");
    EXPECT_EQ(s1p[106], "");

    const std::vector<std::string> cti = fileLines(profileExportText(p, ExportFormat::Citifile));
    ASSERT_EQ(cti.size(), 8u + 101u + 2u + 101u + 1u);
    EXPECT_EQ(cti[5], "VAR Time MAG 101");
    EXPECT_EQ(cti[7], "VAR_LIST_BEGIN");
    EXPECT_EQ(cti[8], "1.000000e-006");
    EXPECT_EQ(cti[108], "1.100000e-005");
    EXPECT_EQ(cti[109], "VAR_LIST_END");
    EXPECT_EQ(cti[110], "BEGIN");
    EXPECT_EQ(cti[211], "5.000000e+001,-2.500000e+001");
    EXPECT_EQ(cti[212], "END");

    const std::vector<std::string> prn =
        fileLines(profileExportText(p, ExportFormat::CommaDelimited));
    ASSERT_EQ(prn.size(), 2u + 101u + 1u);
    EXPECT_EQ(prn[102], "1.100000e-005, 5.000000e+001, -2.500000e+001");
}

TEST(ProfileExport, HeaderTextsStayOnTheirLine) {
    ProfileExport p = profile(1, 0.0, 1e-9);
    p.model = "PNX-9\r\nrev B\n";
    p.param = "S\n21";
    const std::vector<std::string> s1p = fileLines(profileExportText(p, ExportFormat::Touchstone));
    EXPECT_EQ(s1p[0], "!PNX-9  rev B");
    EXPECT_EQ(s1p[3], "!S1P File: Measurement Channel: S 21");
}

TEST(ProfileExport, RefusesACountThatDoesNotMatchTheValues) {
    const std::pair<int, int> cases[] = {{0, 0}, {3, 2}, {1, 2}, {-1, 0}};
    for (const auto& [count, values] : cases) {
        ProfileExport p = profile(values, 0.0, 1e-9);
        p.pointCount = count;
        try {
            profileExportText(p, ExportFormat::Touchstone);
            ADD_FAILURE() << count << " points, " << values << " values";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "a profile export needs 1 or more points and a value for each: " +
                          std::to_string(count) + " points, " + std::to_string(values) + " values");
        }
    }
}

TEST(ProfileExport, FormatsByFilterEntryAndByName) {
    EXPECT_EQ(exportFormatOfEntry(1), ExportFormat::Touchstone);
    EXPECT_EQ(exportFormatOfEntry(2), ExportFormat::CommaDelimited);
    EXPECT_EQ(exportFormatOfEntry(3), ExportFormat::Citifile);
    EXPECT_EQ(exportFormatOfEntry(0), std::nullopt);
    EXPECT_EQ(exportFormatOfEntry(4), std::nullopt);
    EXPECT_EQ(exportFormatOfName("prn"), ExportFormat::CommaDelimited);
    EXPECT_EQ(exportFormatOfName("cti"), ExportFormat::Citifile);
    EXPECT_EQ(exportFormatOfName("s1p"), ExportFormat::Touchstone);
    EXPECT_EQ(exportFormatOfName("S1P"), std::nullopt);
    EXPECT_EQ(exportFormatOfName("csv"), std::nullopt);
}

TEST(ProfileExport, DateAndTimeOfTheHeader) {
    using namespace std::chrono;
    const auto at = [](year_month_day d, int h, int m, int s) {
        return local_days{d} + hours{h} + minutes{m} + seconds{s};
    };
    const std::pair<local_seconds, std::pair<std::string, std::string>> cases[] = {
        {at(2026y / December / 7, 6, 5, 9), {"Monday, December 7, 2026", "06:05:09"}},
        {at(2026y / December / 6, 23, 59, 59), {"Sunday, December 6, 2026", "23:59:59"}},
        {at(2028y / February / 29, 0, 0, 0), {"Tuesday, February 29, 2028", "00:00:00"}},
        {at(2027y / January / 2, 12, 30, 0), {"Saturday, January 2, 2027", "12:30:00"}},
        {at(2027y / September / 10, 13, 0, 7), {"Friday, September 10, 2027", "13:00:07"}},
    };
    for (const auto& [when, text] : cases) {
        const ExportStamp s = exportStamp(when);
        EXPECT_EQ(s.date, text.first);
        EXPECT_EQ(s.time, text.second);
    }
}

// ---- An independent CITIfile reader: the keywords and the two lists, nothing of the writer's.
struct Citi {
    int declared = -1;
    std::vector<double> times;
    std::vector<std::pair<double, double>> values;
};

Citi readCiti(const std::string& text) {
    Citi c;
    std::istringstream in(text);
    std::string line;
    enum { Head, Vars, Data, Done } at = Head;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("VAR Time MAG ", 0) == 0) c.declared = std::stoi(line.substr(13));
        if (line == "VAR_LIST_BEGIN" || line == "BEGIN") {
            at = line == "BEGIN" ? Data : Vars;
        } else if (line == "VAR_LIST_END" || line == "END") {
            at = line == "END" ? Done : Head;
        } else if (at == Vars) {
            c.times.push_back(std::stod(line));
        } else if (at == Data) {
            const auto comma = line.find(',');
            c.values.push_back(
                {std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1))});
        }
    }
    EXPECT_EQ(at, Done);
    return c;
}

TEST(ProfileExport, ACitiReaderOfItsOwnReadsTheValuesBack) {
    ProfileExport p = profile(7, 2e-7, 3e-8);
    p.points[3] = {-1.25e-3, 7.5e12};
    const Citi c = readCiti(profileExportText(p, ExportFormat::Citifile));
    EXPECT_EQ(c.declared, 7);
    ASSERT_EQ(c.times.size(), 7u);
    ASSERT_EQ(c.values.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(c.times[i], 2e-7 + 3e-8 * static_cast<double>(i), 1e-13);
        EXPECT_DOUBLE_EQ(c.values[i].first, p.points[i].first);
        EXPECT_DOUBLE_EQ(c.values[i].second, p.points[i].second);
    }
}

// The first Python with numpy: the pyenv one on PATH may lack it where the system's has it.
std::string pythonWithNumpy() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string probe = std::string(python) + " -c 'import numpy' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return python;
    }
    return {};
}

class ProfileExportFiles : public TempFolder {};

TEST_F(ProfileExportFiles, NumpyReadsTheCommaDelimitedFileAsWritten) {
    const std::string python = pythonWithNumpy();
    if (python.empty()) GTEST_SKIP() << "no python3 with numpy";
    ProfileExport p = profile(21, 1e-6, 100e-9);
    p.points[4] = {-3.25e-9, 6.5e4};
    writeBytes(path("a.prn"), profileExportText(p, ExportFormat::CommaDelimited));
    std::string expected;
    char line[128];
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n",
                      1e-6 + 100e-9 * static_cast<double>(i), p.points[i].first,
                      p.points[i].second);
        expected += line;
    }
    writeBytes(path("expected.txt"), expected);
    const std::string run = python + " " ZP_SOURCE_DIR "/scripts/check-export.py " + path("a.prn") +
                            " " + path("expected.txt");
    EXPECT_EQ(std::system(run.c_str()), 0) << run;

    // A value one digit off in the sixth decimal is caught.
    writeBytes(path("expected.txt"),
               "1.000001e-06 0 0\n" + expected.substr(expected.find('\n') + 1));
    EXPECT_NE(std::system(run.c_str()), 0) << run;
}

}  // namespace
}  // namespace zp::test
