// zentra-pulse-cli --check-map against zentra-pulse-sim serving the simulated analyzer: a lab map
// that includes the shipped one, overrides one query wrongly and misspells one entry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"

namespace zp::testing {
namespace {

// tests/app/expected/<name>; ZP_UPDATE_EXPECTED=1 writes `actual` there first.
std::string expectedText(const std::string& name, const std::string& actual) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "expected" / name;
    if (std::getenv("ZP_UPDATE_EXPECTED") != nullptr) std::ofstream(path) << actual;
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(CheckMapProgram, ListsEachQueryAndTheEntriesThatFailOrAreNotUsed) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("zp-check-map-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string lab = (dir / "lab.map").string();
    std::ofstream(lab) << "include " << ZP_MAP_SOURCE << "\n"
                       << "Caps.portCount  integer  SYST:CAP:PORTS?\n"
                       << "Channel.setIfBandwith  command  SENS{ch}:BWID {1}\n";
    RunningProgram sim(ZP_SIM_PATH, {"--serve-analyzer", "kt622=0"}, {}, true);
    const auto ports = servedPorts(sim);
    ASSERT_EQ(ports.size(), 1u) << sim.err();
    const std::string resource =
        "TCPIP0::127.0.0.1::" + std::to_string(ports[0].second) + "::SOCKET";

    RunResult r =
        runProgram(ZP_CLI_PATH, {"--analyzer", resource, "--analyzer-map", lab, "--check-map"});
    for (const auto& [from, to] : {std::pair{lab, std::string("LAB")}, {resource, "RESOURCE"}}) {
        for (std::size_t at; (at = r.out.find(from)) != std::string::npos;)
            r.out.replace(at, from.size(), to);
    }
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, expectedText("check_map.txt", r.out));
    EXPECT_EQ(sim.stop(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zp::testing
