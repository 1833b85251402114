#include "sim/server/scpi_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "forms/golden.h"
#include "transport_test_util.h"

namespace zp::testing {
namespace {

using namespace std::chrono_literals;
using transport::LinkFailure;
using transport::RawSocketLink;

// Reads until the server closes the link (an orderly close, not a reset); the bytes read.
std::size_t readUntilClosed(RawSocketLink& link) {
    std::size_t total = 0;
    try {
        while (true) total += link.read(1u << 20).size();
    } catch (const LinkFailure& e) {
        EXPECT_EQ(std::string(e.what()), link.peer() + " closed the connection");
    }
    return total;
}

TEST(ScpiServer, PortsPerAddressSharedGeneratorsAndInstrumentLikeErrors) {
    LoopbackBench bench;
    EXPECT_EQ(bench.server->port(13), -1);
    EXPECT_EQ(bench.server->describe(),
              "11 on 127.0.0.1:" + std::to_string(bench.server->port(11)) +
                  ", 12 on 127.0.0.1:" + std::to_string(bench.server->port(12)));
    auto a = bench.link(11, 200ms);
    auto b = bench.link(12);
    auto b2 = bench.link(12);
    b.write("*IDN?\n");
    a.write("*IDN?\n");
    EXPECT_EQ(a.read(8), "Veltrix,");  // no more than asked for
    EXPECT_EQ(a.read(100), "PG8102A,SIM11,1.0\n");
    EXPECT_EQ(b.read(100), "Veltrix,PG8102A,SIM12,1.0\n");
    // Asking far ahead of reading: the connection holds no more than the output cap and a reply
    // (checked before the 4 MiB reply below, which is held whole).
    for (int i = 0; i < 64; ++i) b2.write("MEG?\n");
    std::size_t received = 0;
    for (int i = 0; i < 64; ++i) received += b2.read(2u << 20).size();
    EXPECT_EQ(received, std::size_t{64} << 20);
    EXPECT_LE(bench.server->peakConnectionBytes(), sim::ScpiServer::kOutputCap + (2u << 20));
    b.write(":SOUR:FREQ 12345\n");
    b2.write(":SOUR:FREQ?\nBIG?\n");  // replies framed on the line feed, a long one whole
    EXPECT_EQ(b2.read(100), "12345\n");
    EXPECT_EQ(b2.read(LoopbackBench::kBigSize + 100), LoopbackBench::bigReply());

    a.write(":OUTP1:STAT ON\r\n:NOPE\n");
    EXPECT_THROW(a.read(100), LinkFailure);  // commands get no reply
    a.clear();                               // the timeout closed the link
    a.write(":SYST:ERR?\n:SYST:ERR?\n*O");
    a.write("PC?\n");  // a line split across writes is joined
    EXPECT_EQ(a.read(100), "-113,\"Undefined header\"\n");
    EXPECT_EQ(a.read(100), "+0,\"No error\"\n");
    EXPECT_EQ(a.read(100), "1\n");

    // An over-long line drops only its client, at once.
    try {
        b.write(std::string(sim::ScpiServer::kMaxLine + 4096, 'x') + "\n*OPC?\n");
        b.read(10);
        ADD_FAILURE() << "an over-long line was served";
    } catch (const LinkFailure& e) {
        EXPECT_FALSE(e.timedOut()) << e.what();
    }
    b2.write("*OPC?\n");
    EXPECT_EQ(b2.read(10), "1\n");
    for (const int port : {-1, 65536}) {
        EXPECT_EQ(test::thrown<std::runtime_error>([&] {
                      sim::ScpiServer({{11, port}}, sim::ScpiServer::Handler());
                  }),
                  "Port " + std::to_string(port) + " for GPIB address 11 is not 0..65535");
    }
    bench.server->stop();
    bench.server->stop();  // a second stop does nothing
}

TEST(ScpiServer, ClientsAreCountedPerPortAndIdleOnesAreClosedSoThatNewcomersAreServed) {
    constexpr auto kIdle = 400ms;
    LoopbackBench bench("", {64, kIdle});
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<RawSocketLink>> idle;
    for (int i = 0; i < 64; ++i)
        idle.push_back(std::make_unique<RawSocketLink>("127.0.0.1", bench.server->port(11), 3s));
    auto other = bench.link(12);
    other.write("*OPC?\n");
    EXPECT_EQ(other.read(100), "1\n");
    // Even a newcomer that speaks first gets the line rather than a reset.
    auto refused = bench.link(11);
    refused.write("*IDN?\n");
    EXPECT_EQ(refused.read(200), "ERROR: too many clients on this port (64); try again later\n");
    EXPECT_EQ(readUntilClosed(refused), 0u);
    // Trickling bytes without ever ending a line does not keep a client.
    try {
        while (std::chrono::steady_clock::now() - start < 3s) {
            idle.front()->write("*");
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "a client trickling bytes was kept";
    } catch (const LinkFailure&) {
    }
    for (std::size_t i = 1; i < idle.size(); ++i) readUntilClosed(*idle[i]);
    // Whole lines keep a client however long it stays.
    auto active = bench.link(11);
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(kIdle / 2);
        active.write("*OPC?\n");
        EXPECT_EQ(active.read(10), "1\n");
    }
}

// A refused newcomer that closes its end is let go at once, not after a linger.
TEST(ScpiServer, ARefusedNewcomerThatLeavesIsClosedAtOnce) {
    LoopbackBench bench("", {1, 0ms});
    auto first = bench.link(11);
    first.write("*OPC?\n");
    EXPECT_EQ(first.read(10), "1\n");  // accepted: the server holds its end
    const auto before = openDescriptors();
    EXPECT_EQ(bench.link(11).read(200),
              "ERROR: too many clients on this port (1); try again later\n");
    std::this_thread::sleep_for(300ms);  // well inside the second a refused one may linger
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace zp::testing
