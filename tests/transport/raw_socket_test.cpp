#include "transport/raw_socket_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "instruments/bus_script.h"
#include "instruments/error_capture.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "scripted_peer.h"
#include "transport/transport_factory.h"
#include "transport_test_util.h"

namespace zp::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;
using testing_support::errorOf;
using transport::LinkFailure;
using transport::RawSocketLink;

constexpr std::uint16_t kErr = InstrumentBus::kStatusError;
constexpr std::uint16_t kTimo = InstrumentBus::kStatusTimeout;

// A call that must end at its deadline, not before and not long after (room for a loaded machine).
void expectTook(Clock::time_point start, std::chrono::milliseconds deadline) {
    const auto took = Clock::now() - start;
    EXPECT_GE(took, deadline);
    EXPECT_LT(took, deadline + 400ms) << (took - deadline) / 1ms << " ms late";
}

std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const LinkFailure& e) {
        return (e.timedOut() ? "timeout: " : "") + std::string(e.what());
    }
    return "<no failure>";
}

TEST(RawSocket, RepliesAreFramedOnLineFeedLimitedToTheBufferAndArriveWhole) {
    LoopbackBench bench;
    auto link = bench.link(11);
    link.write(":SOUR:FREQ 2500\n");
    link.write(":SOUR:FREQ?\n");
    EXPECT_EQ(link.read(100), "2500\n");
    link.write("*OPC?\r\n*IDN?\n");  // two replies may arrive in one segment
    EXPECT_EQ(link.read(100), "1\n");
    EXPECT_EQ(link.read(8), "Veltrix,");
    EXPECT_EQ(link.read(100), "PG8102A,SIM11,1.0\n");
    link.write("BIG?\n");
    EXPECT_EQ(link.read(LoopbackBench::kBigSize + 100), LoopbackBench::bigReply());
    link.write("*OPC?\n");
    EXPECT_EQ(link.read(2), "1\n");
}

TEST(RawSocket, ConnectsNameThePeerWhenTheyFailAndLeaveNoSocket) {
    const int port = unusedPort();
    std::atomic<bool> closed = false;
    ScriptedPeer peer(
        [&](ScriptedPeer& p, int fd) { closed = p.readLine(fd).empty() && !p.stopping(); });
    { RawSocketLink link("127.0.0.1", peer.port(), 1s); }
    for (int i = 0; i < 200 && !closed; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(closed) << "destroying the link closes the connection";
    // The peer's own end may still close meanwhile, so the count can only fall.
    const auto before = openDescriptors();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(errorOf([&] { RawSocketLink("127.0.0.1", port, 1s); }),
                  "Cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused");
    }
    EXPECT_LE(openDescriptors(), before) << "a refused link leaves its socket open";
    EXPECT_THROW(RawSocketLink("no-such-host.invalid", 5025, 1s, 2s), InstrumentError);

    ScriptedPeer full(nullptr, 0);
    RawSocketLink filler("127.0.0.1", full.port(), 1s);  // takes the only place in the queue
    const auto start = Clock::now();
    EXPECT_EQ(
        errorOf([&] { RawSocketLink("127.0.0.1", full.port(), 10s, 300ms); }),
        "Cannot connect to 127.0.0.1:" + std::to_string(full.port()) + ": connection timed out");
    expectTook(start, 300ms);
}

// A peer that closes or resets the connection: a failure of its own, not a timeout.
TEST(RawSocket, PeerClosingOrResettingIsNoTimeout) {
    for (const bool reset : {false, true}) {
        std::atomic<bool> accepted = false;
        auto peer = std::make_unique<ScriptedPeer>([&](ScriptedPeer& p, int fd) {
            const linger abort{1, 0};
            if (reset) ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            if (!reset) ::shutdown(fd, SHUT_WR);
            accepted = true;
            while (p.pause(10ms)) {
            }
        });
        RawSocketLink link("127.0.0.1", peer->port(), 2s);
        const std::string name = link.peer();
        while (!accepted) std::this_thread::sleep_for(1ms);
        if (reset) peer.reset();  // closes with the linger of 0: a reset
        const std::string why = reset ? "read from " + name + " failed: Connection reset by peer"
                                      : name + " closed the connection";
        EXPECT_EQ(failureOf([&] { link.read(10); }), why);
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(failureOf([&] { link.write("*IDN?\n"); }),
                  "the connection to " + name + " is closed (" + why +
                      "); clear the device or open it again");
    }
}

TEST(RawSocket, BracketedIpv6ResourceReachesTheLoopback) {
    std::unique_ptr<LoopbackBench> bench;
    try {
        bench = std::make_unique<LoopbackBench>("", sim::ScpiServerLimits{}, "::1");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "this machine has no IPv6 loopback (::1)";
    }
    auto bus = makeTransportBus({{11, bench->resource(11)}}, nullptr);
    const auto d = bus->openDevice(0, 11, 0, 11, 1, 0);
    bus->writeText(d, "*IDN?\n");
    std::string buffer(3, ' ');
    bus->readText(d, buffer);
    EXPECT_EQ(buffer, "Vel");
    const int port = unusedPort();
    EXPECT_EQ(errorOf([&] { RawSocketLink("::1", port, 1s); }),
              "Cannot connect to [::1]:" + std::to_string(port) + ": Connection refused");
}

TEST(RawSocket, EveryCallEndsAtItsDeadlineHoweverSlowlyThePeerMovesData) {
    // A byte every 150 ms never completes a line; each byte used to restart the wait.
    ScriptedPeer trickle([](ScriptedPeer& p, int fd) {
        p.readLine(fd);
        for (int i = 0; i < 40 && p.sendText(fd, "x") && p.pause(150ms); ++i) {
        }
    });
    IoTrace trace;
    auto bus = makeTransportBus(
        {{11, "TCPIP0::127.0.0.1::" + std::to_string(trickle.port()) + "::SOCKET"}}, &trace);
    const auto d = bus->openDevice(0, 11, 0, 11, 1, 0);  // code 11: 1 s
    bus->writeText(d, "*IDN?\n");
    std::string buffer(100, ' ');
    auto start = Clock::now();
    bus->readText(d, buffer);
    expectTook(start, 1s);
    EXPECT_EQ(bus->status(), kErr | kTimo);
    EXPECT_EQ(buffer, std::string(100, ' '));
    // The bytes that did come are not kept for a later read: the link is closed.
    bus->writeText(d, "*IDN?\n");
    EXPECT_EQ(bus->status(), kErr);
    const std::string peer = "127.0.0.1:" + std::to_string(trickle.port());
    EXPECT_EQ(trace.lines().back(), "BUS 11 error the connection to " + peer +
                                        " is closed (read from " + peer +
                                        " timed out); clear the device or open it again");

    // Reads 64 KiB every 100 ms for 3 s, then nothing: each read used to restart the wait.
    ScriptedPeer slow([](ScriptedPeer& p, int fd) {
        std::vector<char> sink(64 * 1024);
        for (int i = 0; i < 30 && p.pause(100ms); ++i) {
            ::recv(fd, sink.data(), sink.size(), MSG_DONTWAIT);
        }
    });
    RawSocketLink link("127.0.0.1", slow.port(), 1s);
    const std::string big(32u << 20, 'x');  // more than both socket buffers hold
    start = Clock::now();
    EXPECT_EQ(failureOf([&] { link.write(big); }),
              "timeout: write to " + link.peer() + " timed out");
    expectTook(start, 1s);
    EXPECT_FALSE(link.isOpen()) << "half a text was sent; the stream cannot be used any more";
}

// Answers "*IDN?" in two parts 200 ms apart (100 bytes, then 50 with the line feed), "PAIR?" the
// same with the reply "1" behind the rest in one segment, "TWO?" two lines in one segment.
void splitReplies(ScriptedPeer& peer, int fd) {
    while (!peer.stopping()) {
        const std::string line = peer.readLine(fd);
        if (line == "*IDN?\n" || line == "PAIR?\n") {
            peer.sendText(fd, std::string(100, 'A'));
            peer.pause(200ms);
            peer.sendText(fd, std::string(49, 'B') + (line == "PAIR?\n" ? "\n1\n" : "\n"));
        } else if (line == "TWO?\n") {
            peer.sendText(fd, "first\nsecond\n");
        } else if (line == "*OPC?\n") {
            peer.sendText(fd, "1\n");
        } else if (line.empty()) {
            return;
        }
    }
}

TEST(ReplyTail, TheRestOfALongReplyIsDroppedBeforeTheNextQuery) {
    const std::string identity = "Veltrix,PG8102A,SIM11," + std::string(127, '7');  // 149 chars
    LoopbackBench bench(identity);
    IoTrace trace;
    auto bus = makeTransportBus({{11, bench.resource(11)}}, &trace);
    const auto d = openGenerator(*bus, 11);
    checkIdentification(*bus, d, 11);  // reads 100 of the 150 bytes
    EXPECT_EQ(errorOf([&] { checkInstrumentError(*bus, d, 11); }), "<no error>");
    EXPECT_EQ(trace.lines(),
              (Lines{"BUS 11 open", "BUS 11 W \"*IDN?\\n\"",
                     "BUS 11 R \"" + identity.substr(0, 100) + "\"", "BUS 11 drained 50 bytes",
                     "BUS 11 W \":SYST:ERR?\\n\"", "BUS 11 R \"+0,\\\"No error\\\"\\n\""}));

    // A rest still on its way is waited for; a whole reply that came with it stays.
    ScriptedPeer peer(splitReplies);
    RawSocketLink link("127.0.0.1", peer.port(), 2s);
    link.write("*IDN?\n");
    EXPECT_EQ(link.read(100), std::string(100, 'A'));
    EXPECT_EQ(link.drainReplies(), 50u);
    link.write("*OPC?\n");
    EXPECT_EQ(link.read(100), "1\n");
    EXPECT_EQ(link.drainReplies(), 0u) << "a reply read to its end leaves nothing";
    link.write("PAIR?\n");
    EXPECT_EQ(link.read(100), std::string(100, 'A'));
    EXPECT_EQ(link.drainReplies(), 50u);
    EXPECT_EQ(link.read(100), "1\n");
}

// Clear drops the rest of a reply still on its way and whole replies already received.
TEST(ReplyTail, ReadAfterClearGetsNothingOfEarlierReplies) {
    for (const auto& [query, first] :
         {std::pair<std::string, std::string>{"*IDN?\n", std::string(100, 'A')},
          {"TWO?\n", "first\n"}}) {
        SCOPED_TRACE(query);
        ScriptedPeer peer(splitReplies);
        RawSocketLink link("127.0.0.1", peer.port(), 500ms);
        link.write(query);
        EXPECT_EQ(link.read(100), first);
        link.clear();
        EXPECT_EQ(failureOf([&] { link.read(100); }),
                  "timeout: read from " + link.peer() + " timed out");
    }
}

class TransportBusTest : public ::testing::Test {
  protected:
    LoopbackBench bench;
    IoTrace trace;
    std::unique_ptr<InstrumentBus> bus =
        makeTransportBus({{11, bench.resource(11)}, {12, bench.resource(12)}}, &trace);
};

TEST_F(TransportBusTest, ProgrammingTimeoutReconnectAndBadAddressesThroughTheBus) {
    playBusScript(*bus, "transport/expected/socket_bus.txt", &trace,
                  {{"127.0.0.1:" + std::to_string(bench.server->port(11)), "GENERATOR11"}});
    bool on = false;
    bench.server->withLock([&] { on = bench.generators[12]->state().outputs[1].on; });
    EXPECT_TRUE(on);
    auto dead = makeTransportBus(
        {{11, "TCPIP0::127.0.0.1::" + std::to_string(unusedPort()) + "::SOCKET"}}, nullptr);
    EXPECT_THROW(dead->openDevice(0, 11, 0, 13, 1, 0), InstrumentError);
}

TEST_F(TransportBusTest, WriteThenQueryDoesNotWaitForDelayedAcks) {
    // With Nagle on, every query behind an unacknowledged write waits ~40 ms for the ACK.
    const auto d = bus->openDevice(0, 11, 0, 13, 1, 0);
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) {
        bus->writeText(d, ":SOUR:PULS:DEL1 1E-06\n");
        bus->writeText(d, "*OPC?\n");
        std::string reply(2, ' ');
        bus->readText(d, reply);
        ASSERT_EQ(reply, "1\n");
    }
    EXPECT_LT(Clock::now() - start, 2s);
    for (const auto& [code, timeout] :
         {std::pair{13, 10000ms}, {11, 1000ms}, {9, 100ms}, {17, 1000000ms}, {99, 10000ms}}) {
        EXPECT_EQ(transport::timeoutForCode(code), timeout) << code;
    }
}

}  // namespace
}  // namespace zp::testing
