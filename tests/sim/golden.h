#pragma once
// Long expectations kept as data in tests/<layer>/expected/: one entry a line, "#" for a note,
// "INPUT => EXPECTED" where a line pairs an input with what it must give ("" without the arrow).

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace zp::testing {

inline std::vector<std::string> goldenLines(const std::string& name) {
    std::ifstream in(std::string(ZP_SOURCE_DIR) + "/tests/" + name);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    if (out.empty()) ADD_FAILURE() << "no entries in tests/" << name;
    return out;
}

inline std::vector<std::pair<std::string, std::string>> goldenPairs(const std::string& name) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : goldenLines(name)) {
        const auto arrow = line.find(" => ");
        out.emplace_back(line.substr(0, arrow), arrow == line.npos ? "" : line.substr(arrow + 4));
    }
    return out;
}

// Plays a transcript: each COMMAND must get its REPLY and a line feed from send, or "" when the
// line has no reply.
template <typename Send>
void playTranscript(const std::string& name, Send send) {
    for (const auto& [command, reply] : goldenPairs(name))
        EXPECT_EQ(send(command), reply.empty() ? "" : reply + "\n") << command;
}

}  // namespace zp::testing
