#pragma once
// A data table or text in tests/core/expected/: one row a line (fields split at '|' for
// tableRows), "#" lines are notes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zp::testing_support {

inline std::vector<std::string> expectedLines(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "expected" / name);
    if (!in) throw std::runtime_error("cannot read expected/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::vector<std::string>> tableRows(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : expectedLines(name)) {
        rows.emplace_back(1);
        for (const char c : line) {
            if (c == '|') {
                rows.back().emplace_back();
            } else {
                rows.back().back() += c;
            }
        }
    }
    return rows;
}

// A double to 17 digits, so that texts compare the exact value.
inline std::string exact(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// A table cell as a result would read: a number as exact() writes it, any other text as it is.
inline std::string cellText(const std::string& cell) {
    char* end = nullptr;
    const double v = std::strtod(cell.c_str(), &end);
    return !cell.empty() && *end == '\0' ? exact(v) : cell;
}

}  // namespace zp::testing_support
