// The main job run twice, on the in-process simulated bench and against zentra-pulse-sim serving
// the same analyzer and generators over sockets: the analyzer calls (ANA lines of the I/O trace),
// the bus texts written to the generators (BUS lines), the echoes and the windows' JSON must be
// the same.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"

namespace zp::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCli = ZP_CLI_PATH;

std::string lines(const fs::path& file, const std::string& prefix) {
    std::ifstream in(file);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        kept += line.starts_with(prefix) ? line + "\n" : "";
    return kept;
}

// The status member names the bench and the Front Panel entry exists only on the simulated one:
// all that may differ.
std::string withoutStatus(const std::string& out) {
    return std::regex_replace(out, std::regex("\n \"(status|m_FrontPanel)\": [^\n]*"), "");
}

class AnalyzerBothWays : public ::testing::TestWithParam<const char*> {};

TEST_P(AnalyzerBothWays, MainJobGivesTheSameCallsBusTextsAndWindows) {
    const std::string model = GetParam();
    const fs::path dir =
        fs::temp_directory_path() / ("zp-both-ways-" + model + "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The model has internal generators and modulators; a setup saved with neither in use takes
    // the external path after a recall, the generators pulsing the device. (External goes first:
    // Apply on that path leaves the routing an internal Apply made.)
    const std::string internal = (dir / "internal.zpc").string();
    const std::string external = (dir / "external.zpc").string();
    ASSERT_EQ(runProgram(kCli, {"--analyzer", "sim:" + model, "save", internal}).status, 0);
    {
        std::ifstream in(internal);
        std::vector<std::string> file;
        for (std::string line; std::getline(in, line);) file.push_back(line);
        ASSERT_GT(file.size(), 2u);
        for (std::size_t i = file.size() - 2; i < file.size(); ++i) {
            file[i].replace(0, file[i].find('\r'), "0");  // UseInternalPG, UseInternalMod
        }
        std::ofstream out(external);
        for (const std::string& line : file) out << line << "\n";
    }
    // A 3 us pulse 1 us late through a 100 ns gate, swept over 0 to 5 us in 101 points.
    std::vector<std::string> job;
    for (const std::string& setup : {external, internal}) {
        job.insert(job.end(),
                   {"recall",  setup,  "set", "width", "0",    "3us",         "set",       "delay",
                    "0",       "1us",  "set", "width", "1",    "100ns",       "calculate", "apply",
                    "profile", "stop", "5us", "step",  "50ns", "show-profile"});
    }
    job.insert(job.end(), {"set", "pulsed", "off", "apply", "show"});
    const auto runJob = [&](std::vector<std::string> bench, const std::string& name) {
        bench.insert(bench.end(), {"--trace-io", (dir / name).string()});
        bench.insert(bench.end(), job.begin(), job.end());
        return runProgram(kCli, bench);
    };
    const RunResult inProcess = runJob({"--analyzer", "sim:" + model}, "in-process.log");

    RunningProgram sim(ZP_SIM_PATH, {"--serve", "11=0 12=0 13=0", "--serve-analyzer", model + "=0"},
                       {}, true);
    const Served s = served(sim);
    ASSERT_EQ(s.count, 4u) << sim.err();
    const RunResult networked = runJob({"--analyzer", s.analyzer, "--bus", s.bus}, "networked.log");

    ASSERT_EQ(inProcess.status, 0) << inProcess.out << inProcess.err;
    ASSERT_EQ(networked.status, 0) << networked.out << networked.err;
    EXPECT_EQ(withoutStatus(networked.out), withoutStatus(inProcess.out));
    for (const char* echo : {"apply -> SPulsedModeOn2\n", "apply -> SPulsedModeOn, generator",
                             "-> A, 101 points, sweeps: 1\n", "apply -> SPulsedModeOff2\n"}) {
        EXPECT_NE(networked.out.find(echo), std::string::npos) << echo;
    }
    // Both sweeps see the top of the pulse at 2 us: the generators pulse the device, also served.
    const std::regex top("\\[2e-06, 0\\.18");
    EXPECT_EQ(std::distance(std::sregex_iterator(networked.out.begin(), networked.out.end(), top),
                            std::sregex_iterator()),
              2);
    for (const char* prefix : {"ANA ", "BUS "}) {
        const std::string calls = lines(dir / "in-process.log", prefix);
        EXPECT_GT(calls.size(), 10000u) << prefix;
        EXPECT_EQ(lines(dir / "networked.log", prefix), calls) << prefix;
    }
    EXPECT_EQ(sim.stop(), 0);
    fs::remove_all(dir);
}

// A two-port and a four-port analyzer, both with internal generators and modulators.
INSTANTIATE_TEST_SUITE_P(Models, AnalyzerBothWays, ::testing::Values("kt622", "kt655"));

}  // namespace
}  // namespace zp::testing
