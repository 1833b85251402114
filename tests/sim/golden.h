#pragma once
// Long expectations kept as data in tests/<layer>/expected/: one entry a line, "#" for a note,
// "INPUT => EXPECTED" where a line pairs an input with what it must give.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace zp::testing {

inline std::vector<std::string> goldenLines(const std::string& name) {
    std::ifstream in(std::string(ZP_SOURCE_DIR) + "/tests/" + name);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') out.push_back(line);
    }
    if (out.empty()) ADD_FAILURE() << "no entries in tests/" << name;
    return out;
}

inline std::vector<std::pair<std::string, std::string>> goldenPairs(const std::string& name) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : goldenLines(name)) {
        const auto arrow = line.find(" => ");
        if (arrow == std::string::npos) ADD_FAILURE() << "no \" => \" in: " << line;
        out.emplace_back(line.substr(0, arrow),
                         arrow == std::string::npos ? "" : line.substr(arrow + 4));
    }
    return out;
}

// Plays a transcript: each "COMMAND => REPLY" line must get REPLY and a line feed from send, a
// line without " => " no reply ("").
template <typename Send>
void playTranscript(const std::string& name, Send send) {
    for (const std::string& line : goldenLines(name)) {
        const auto arrow = line.find(" => ");
        const std::string command = line.substr(0, arrow);
        EXPECT_EQ(send(command), arrow == std::string::npos ? "" : line.substr(arrow + 4) + "\n")
            << command;
    }
}

}  // namespace zp::testing
