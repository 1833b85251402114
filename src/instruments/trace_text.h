#pragma once
// How analyzer call arguments and replies are written in the I/O trace (docs/io-trace.md). Every
// analyzer back end formats through here so that their ANA lines agree byte for byte.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric.h"
#include "instruments/io_trace.h"

namespace zp::trace_text {

inline std::string of(std::string_view text) {
    return IoTrace::quote(text);
}
inline std::string of(const std::string& text) {
    return IoTrace::quote(text);
}
inline std::string of(const char* text) {
    return IoTrace::quote(text);
}
inline std::string of(double value) {
    return generalText(value);
}
inline std::string of(int value) {
    return std::to_string(value);
}
inline std::string of(bool value) {
    return value ? "true" : "false";
}
std::string of(const std::vector<std::int32_t>& values);
std::string of(const std::vector<std::string>& values);
template <class T>
std::string of(const std::unique_ptr<T>&) {
    return "";  // sub-objects show up in the trace by their own calls
}

// Arguments joined by ", ".
inline std::string args() {
    return "";
}
template <class First, class... Rest>
std::string args(const First& first, const Rest&... rest) {
    std::string text = of(first);
    ((text += ", " + of(rest)), ...);
    return text;
}

}  // namespace zp::trace_text
