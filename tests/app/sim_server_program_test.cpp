// zentra-pulse-sim as a real process: free ports announced on its first line, SCPI through the
// program's own socket link, the idle timeout, a clean stop on SIGTERM, usage errors.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "cli_fixture.h"
#include "forms/golden.h"
#include "transport/raw_socket_link.h"

namespace zp::testing {
namespace {

using namespace std::chrono_literals;
using Ports = std::vector<std::pair<int, int>>;

const std::string kSim = ZP_SIM_PATH;

TEST(SimServerProgram, ServesFreePortsClosesSilentClientsAndStopsOnSigterm) {
    RunningProgram sim(kSim, {"--idle-timeout", "1", "--serve", "11=0 \t12=0"}, {}, true);
    const Ports ports = servedPorts(sim);
    ASSERT_EQ(ports.size(), 2u) << sim.err();
    ASSERT_EQ(ports[0].first, 11);
    ASSERT_EQ(ports[1].first, 12);
    {
        transport::RawSocketLink link("127.0.0.1", ports[0].second, 5s);
        link.write("*IDN?\n");
        EXPECT_EQ(link.read(256), "Veltrix,PG8102A,SIM11,1.0\n");
        link.write(":SOUR:FREQ 1E9\n");  // above the generator's range: refused, nothing sent back
        link.write(":SYST:ERR?\n");
        EXPECT_EQ(link.read(256), "-222,\"Data out of range\"\n");
        link.write(":SYST:ERR?\n");
        EXPECT_EQ(link.read(256), "+0,\"No error\"\n");
    }
    // A silent client is closed after the idle timeout, not timed out on our side.
    const auto start = std::chrono::steady_clock::now();
    transport::RawSocketLink silent("127.0.0.1", ports[1].second, 5s);
    try {
        silent.read(16);
        ADD_FAILURE() << "read something";
    } catch (const transport::LinkFailure& e) {
        EXPECT_FALSE(e.timedOut()) << e.what();
    }
    const auto closed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(closed, 1s);
    EXPECT_LT(closed, 3s);

    // The port is taken while it runs: a second server says so and fails.
    const std::string port = std::to_string(ports[0].second);
    const RunResult clash = runProgram(kSim, {"--serve", "12=" + port});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("Cannot listen on 127.0.0.1:" + port), std::string::npos) << clash.err;

    EXPECT_EQ(sim.stop(), 0);
    EXPECT_TRUE(sim.waitForErr("zentra-pulse-sim: stopped\n", 2s)) << sim.err();
}

TEST(SimServerProgram, AnIPv6PortIsBracketed) {
    for (const char* bind : {"::1", "[::1]"}) {
        RunningProgram v6(kSim, {"--serve", "11=0", "--bind", bind}, {}, true);
        const Ports ports = servedPorts(v6, "[::1]");
        if (ports.empty() && v6.err().find("Cannot listen") != std::string::npos) {
            GTEST_SKIP() << "no IPv6 loopback: " << v6.err();
        }
        ASSERT_EQ(ports.size(), 1u) << bind << ": " << v6.err();
        transport::RawSocketLink link("::1", ports[0].second, 5s);
        link.write("*OPC?\n");
        EXPECT_EQ(link.read(16), "1\n");
    }
}

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Out of file descriptors with newcomers waiting: the clients it has are served and the server
// does not spin on the port it cannot accept from.
TEST(SimServerProgram, RunningOutOfFilesNeitherSpinsNorStopsService) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtimes open pipes of their own to check memory; out of descriptors they
    // report errors that are not there.
    GTEST_SKIP() << "needs spare file descriptors under the sanitizers";
#endif
    const double cpuBefore = childCpuSeconds();
    RunningProgram sim("/bin/sh", {"-c", "ulimit -n 24 && exec " + kSim + " --serve 11=0"}, {},
                       true);
    const Ports ports = servedPorts(sim);
    ASSERT_EQ(ports.size(), 1u) << sim.err();
    transport::RawSocketLink first("127.0.0.1", ports[0].second, 5s);
    std::vector<std::unique_ptr<transport::RawSocketLink>> waiting;
    for (int i = 0; i < 40; ++i) {
        waiting.push_back(
            std::make_unique<transport::RawSocketLink>("127.0.0.1", ports[0].second, 5s));
    }
    std::this_thread::sleep_for(1s);
    first.write("*OPC?\n");
    EXPECT_EQ(first.read(16), "1\n");
    EXPECT_EQ(sim.stop(), 0);
    // Idle it takes about 0.02 s of processor time in that second; spinning, most of it.
    EXPECT_LT(childCpuSeconds() - cpuBefore, 0.15);
}

TEST(SimServerProgram, HelpNamesEveryOptionAndBadArgumentsEndWithStatusTwo) {
    const RunResult help = runProgram(kSim, {"--help"});
    EXPECT_EQ(help.status, 0);
    test::Golden(__FILE__).lines(help.out);
    const auto rows = app::clitest::arrowRows("sim_usage_errors.txt");
    EXPECT_EQ(rows.size(), 18u);
    for (const auto& [args, message] : rows) {
        const RunResult r = runProgram(kSim, app::clitest::words(args));
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_NE(r.err.find("zentra-pulse-sim: " + message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Usage: zentra-pulse-sim [--serve"), std::string::npos) << message;
        EXPECT_TRUE(r.out.empty()) << message;
    }
    const RunResult noMap =
        runProgram(kSim, {"--serve-analyzer", "kt622=0", "--analyzer-map", "/nonexistent.map"});
    EXPECT_EQ(noMap.status, 1);
    EXPECT_NE(noMap.err.find("zentra-pulse-sim: /nonexistent.map"), std::string::npos) << noMap.err;
}

}  // namespace
}  // namespace zp::testing
