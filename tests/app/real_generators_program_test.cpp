// Apply through real generator connections: zentra-pulse-cli programs generators that
// zentra-pulse-sim serves over raw SCPI sockets, and the bus texts are exactly those of the
// in-process simulated generators.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace zp::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCli = ZP_CLI_PATH;
const std::string kSim = ZP_SIM_PATH;

// busLines: keeps only trace lines that start with "BUS ", the texts sent to generators, so other
// trace lines stay out of the comparison. A file that cannot be opened gives an empty list.
std::vector<std::string> busLines(const fs::path& trace) {
    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("BUS ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

TEST(RealGenerators, ApplyWritesTheSameBusTextsAsTheSimulatedGenerators) {
    // Port 0 for each of addresses 11, 12 and 13 lets the simulator pick free ports; servedPorts
    // reads the ones it announces.
    RunningProgram sim(kSim, {"--serve", "11=0 12=0 13=0"}, {}, true);
    std::string bus;
    for (const auto& [address, port] : servedPorts(sim)) {
        bus += (bus.empty() ? "" : ",") + std::to_string(address) +
               "=TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET";
    }
    // Three '=' signs mean all three generators got a port; with fewer, part of Apply would not go
    // over sockets.
    ASSERT_EQ(std::count(bus.begin(), bus.end(), '='), 3) << sim.err();

    const fs::path dir = fs::temp_directory_path() / ("zp-real-gen-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // kt611 is listed and has no internal generators: Apply takes the external path, on and off.
    const std::vector<std::string> actions = {"set",   "prf", "20k",    "set", "width", "1",
                                              "2us",   "set", "delay",  "2",   "500ns", "calculate",
                                              "apply", "set", "pulsed", "off", "apply"};
    // runWith: both runs share the analyzer, trace option and actions and differ only in the --bus
    // option. Any difference in output or bus texts therefore comes from the connection.
    const auto runWith = [&](const std::vector<std::string>& busOption, const fs::path& trace) {
        std::vector<std::string> args = {"--analyzer", "sim:kt611", "--trace-io", trace.string()};
        args.insert(args.end(), busOption.begin(), busOption.end());
        args.insert(args.end(), actions.begin(), actions.end());
        return runProgram(kCli, args);
    };
    const RunResult simulated = runWith({}, dir / "simulated.log");
    const RunResult real = runWith({"--bus", bus}, dir / "real.log");
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    ASSERT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(real.out, simulated.out);
    EXPECT_NE(real.out.find("apply -> SPulsedModeOn, generator rows programmed: 5\n"),
              std::string::npos)
        << real.out;

    const std::vector<std::string> expected = busLines(dir / "simulated.log");
    // More than 100 bus lines keeps two nearly empty traces from passing as equal.
    ASSERT_GT(expected.size(), 100u);
    EXPECT_EQ(busLines(dir / "real.log"), expected);
    fs::remove_all(dir);
    // The simulator is stopped last, after both runs have closed their connections, and must end
    // with status 0.
    EXPECT_EQ(sim.stop(), 0);
}

}  // namespace
}  // namespace zp::testing
