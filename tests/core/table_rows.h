#pragma once
// A data table in tests/core/expected/: one row a line, fields split at '|', "#" lines are notes.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/golden.h"

namespace zp::testing_support {

inline std::vector<std::vector<std::string>> tableRows(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : testing::goldenLines("core/expected/" + name)) {
        std::vector<std::string>& row = rows.emplace_back(1);
        for (const char c : line) c == '|' ? row.emplace_back() : row.back() += c;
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
