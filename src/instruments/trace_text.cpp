/*
 * Writes integer and string vectors as brace-enclosed lists, with each element formatted the same
 * way as a single value of its type.
 */
#include "instruments/trace_text.h"

namespace zp::trace_text {

namespace {

template <class T, class Format>
std::string braced(const std::vector<T>& values, Format format) {
    std::string text = "{";
    // An empty vector gives "{}"; the values 3 and 7 give "{3, 7}".
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += format(values[i]);
    }
    return text + "}";
}

}  // namespace

std::string of(const std::vector<std::int32_t>& values) {
    return braced(values, [](std::int32_t value) { return std::to_string(value); });
}

std::string of(const std::vector<std::string>& values) {
    return braced(values, [](const std::string& value) { return IoTrace::quote(value); });
}

}  // namespace zp::trace_text
