// zentra-pulse-cli --check-map against zentra-pulse-sim serving the simulated analyzer: a lab map
// that includes the shipped one, overrides one query wrongly and misspells one entry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "forms/golden.h"

namespace zp::testing {
namespace {

// The shipped map is included, then two lines are added that the golden output is expected to list
// among the entries that fail or are not used.
TEST(CheckMapProgram, ListsEachQueryAndTheEntriesThatFailOrAreNotUsed) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("zp-check-map-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string lab = (dir / "lab.map").string();
    std::ofstream(lab) << "include " << ZP_MAP_SOURCE << "\n"
                       << "Caps.portCount  integer  SYST:CAP:PORTS?\n"
                       << "Channel.setIfBandwith  command  SENS{ch}:BWID {1}\n";
    // Output is merged so that served() waits on the simulator's first line whichever stream
    // carries it.
    RunningProgram sim(ZP_SIM_PATH, {"--serve-analyzer", "kt622=0"}, {}, true);
    const std::string resource = served(sim).analyzer;
    // An empty resource means the first line did not have the serving form; the simulator's stderr
    // shows why.
    ASSERT_NE(resource, "") << sim.err();

    RunResult r =
        runProgram(ZP_CLI_PATH, {"--analyzer", resource, "--analyzer-map", lab, "--check-map"});
    // The temporary path and the port change on every run, so they become fixed words before the
    // golden comparison.
    for (const auto& [from, to] : {std::pair{lab, std::string("LAB")}, {resource, "RESOURCE"}}) {
        for (std::size_t at; (at = r.out.find(from)) != std::string::npos;)
            r.out.replace(at, from.size(), to);
    }
    // Status 1 is expected, since the map has an entry that fails.
    EXPECT_EQ(r.status, 1) << r.err;
    test::Golden(__FILE__).lines(r.out);
    EXPECT_EQ(sim.stop(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zp::testing
