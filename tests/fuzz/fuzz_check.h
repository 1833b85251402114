#pragma once
// Shared by the fuzz targets: a broken invariant prints what was expected and aborts, which
// libFuzzer records as a crash together with the input that caused it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace zp::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void require(bool ok, std::string_view expected, std::string_view input) {
    if (ok) return;
    std::fprintf(stderr, "fuzz invariant broken: %.*s\ninput line: \"%.*s\"\n",
                 int(expected.size()), expected.data(), int(input.size()), input.data());
    std::abort();
}

// One program message per line, the way the instruments read them.
inline std::vector<std::string_view> lines(std::string_view all) {
    std::vector<std::string_view> out;
    for (std::size_t end = 0; !all.empty(); all.remove_prefix(std::min(end, all.size() - 1) + 1))
        out.push_back(all.substr(0, end = all.find('\n')));
    return out;
}

// A reply the program can read: ends in a line feed and holds no other one.
inline bool oneLine(std::string_view reply) {
    return !reply.empty() && reply.find('\n') == reply.size() - 1;
}

}  // namespace zp::fuzz
