// Building the per-row controls of a window's table.

#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "forms/control_registry.h"

namespace zp {

// Rows are changed in place, never rebuilt: views hold references to them.
template <typename T>
void putRow(std::deque<T>& rows, int row, T value) {
    const auto i = static_cast<std::size_t>(row);
    if (i < rows.size()) {
        rows[i] = std::move(value);
    } else {
        rows.push_back(std::move(value));
    }
}

template <typename T>
void keepRows(std::deque<T>& rows, int count) {
    while (rows.size() > static_cast<std::size_t>(count)) rows.pop_back();
}

template <typename T = Control>
T rowControl(const char* base, int row, std::string caption, Geometry g) {
    T c;
    c.name = ControlRegistry::rowName(base, row);
    c.caption = std::move(caption);
    c.geometry = g;
    return c;
}

}  // namespace zp
