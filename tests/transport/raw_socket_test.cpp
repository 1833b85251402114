#include "transport/raw_socket_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "instruments/bus_script.h"
#include "instruments/error_capture.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "transport/transport_factory.h"
#include "transport_test_util.h"

namespace zp::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::errorOf;
using transport::LinkFailure;
using transport::RawSocketLink;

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

TEST(RawSocket, ConnectsNameThePeerWhenTheyFailAndLeaveNoSocket) {
    std::atomic<bool> closed = false;
    ScriptedPeer peer(
        [&](ScriptedPeer& p, int fd) { closed = p.readLine(fd).empty() && !p.stopping(); });
    peer.link(1s);  // destroyed at once
    for (int i = 0; i < 200 && !closed; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(closed) << "destroying the link closes the connection";
    const int port = unusedPort();
    const std::string refused =
        "Cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused";
    const auto before = openDescriptors();  // the peer's end may still close: it can only fall
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(errorOf([&] { RawSocketLink("127.0.0.1", port, 1s); }), refused);
    EXPECT_LE(openDescriptors(), before) << "a refused link leaves its socket open";
    EXPECT_THROW(RawSocketLink("no-such-host.invalid", 5025, 1s, 2s), InstrumentError);
    // Refused at once (no route to a broadcast address), not after a wait that looks fine.
    EXPECT_TRUE(errorOf([] {
                    RawSocketLink("255.255.255.255", 5025, 1s);
                }).starts_with("Cannot connect to 255.255.255.255:5025: "));

    ScriptedPeer full(nullptr, 0);
    const RawSocketLink filler = full.link(1s);  // takes the only place in the queue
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
        RawSocketLink link = peer->link(2s);
        while (!accepted) std::this_thread::sleep_for(1ms);
        if (reset) peer.reset();  // closes with the linger of 0: a reset
        const std::string why =
            reset ? "read from " + link.peer() + " failed: Connection reset by peer"
                  : link.peer() + " closed the connection";
        EXPECT_EQ(failureOf([&] { link.read(10); }), why);
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(failureOf([&] { link.write("*IDN?\n"); }),
                  "the connection to " + link.peer() + " is closed (" + why +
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
    EXPECT_NO_THROW(
        makeTransportBus({{11, bench->resource(11)}}, nullptr)->openDevice(0, 11, 0, 11, 1, 0));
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
    // Reads 64 KiB every 100 ms for 3 s, then nothing: each read used to restart the wait.
    ScriptedPeer slow([](ScriptedPeer& p, int fd) {
        std::vector<char> sink(64 * 1024);
        for (int i = 0; i < 30 && p.pause(100ms); ++i) {
            ::recv(fd, sink.data(), sink.size(), MSG_DONTWAIT);
        }
    });
    for (const bool reading : {true, false}) {
        RawSocketLink link = (reading ? trickle : slow).link(1s);
        const auto start = Clock::now();
        EXPECT_EQ(failureOf([&] {
                      if (reading) link.write("*IDN?\n");
                      if (reading) link.read(100);
                      if (!reading) link.write(std::string(32u << 20, 'x'));  // over both buffers
                  }),
                  "timeout: " + std::string(reading ? "read from " : "write to ") + link.peer() +
                      " timed out");
        expectTook(start, 1s);
        EXPECT_FALSE(link.isOpen()) << "what came or went in part cannot be told from the rest";
    }
}

// Answers "*IDN?" in two parts 200 ms apart (100 bytes, then 50 with the line feed), "PAIR?" the
// same with the reply "1" behind the rest in one segment, "TWO?" two lines in one segment.
void splitReplies(ScriptedPeer& peer, int fd) {
    while (!peer.stopping()) {
        const std::string line = peer.readLine(fd);
        if (line.empty()) return;
        if (line == "TWO?\n") peer.sendText(fd, "first\nsecond\n");
        if (line == "*OPC?\n") peer.sendText(fd, "1\n");
        if (line != "*IDN?\n" && line != "PAIR?\n") continue;
        peer.sendText(fd, std::string(100, 'A'));
        peer.pause(200ms);
        peer.sendText(fd, std::string(49, 'B') + (line == "PAIR?\n" ? "\n1\n" : "\n"));
    }
}

// The rest of a long reply is dropped before the next query: a rest already received, a rest
// still on its way (waited for); a whole reply that came with it stays.
TEST(ReplyTail, TheRestOfALongReplyIsDroppedBeforeTheNextQuery) {
    const std::string identity = "Veltrix,PG8102A,SIM11," + std::string(127, '7');  // and LF: 150
    LoopbackBench bench(identity);
    auto whole = bench.link(11);
    whole.write("*IDN?\n");
    EXPECT_EQ(whole.read(100), identity.substr(0, 100));
    EXPECT_EQ(whole.drainReplies(), 50u);
    ScriptedPeer peer(splitReplies);
    RawSocketLink link = peer.link(2s);
    const std::string a100(100, 'A');
    for (const auto& [query, reply, rest] : {std::tuple{"*IDN?\n", a100, 50u},
                                             {"*OPC?\n", std::string("1\n"), 0u},
                                             {"PAIR?\n", a100, 50u}}) {
        link.write(query);
        EXPECT_EQ(link.read(100), reply);
        EXPECT_EQ(link.drainReplies(), rest) << query;
    }
    EXPECT_EQ(link.read(100), "1\n");
}

// Clear drops the rest of a reply still on its way, whole replies already received and whole
// replies that come in with the rest.
TEST(ReplyTail, ReadAfterClearGetsNothingOfEarlierReplies) {
    for (const auto& [query, first] :
         {std::pair<std::string, std::string>{"*IDN?\n", std::string(100, 'A')},
          {"TWO?\n", "first\n"},
          {"PAIR?\n", std::string(100, 'A')}}) {
        ScriptedPeer peer(splitReplies);
        RawSocketLink link = peer.link(500ms);
        link.write(query);
        EXPECT_EQ(link.read(100), first);
        link.clear();
        EXPECT_EQ(failureOf([&] { link.read(100); }),
                  "timeout: read from " + link.peer() + " timed out")
            << query;
    }
}

TEST(TransportBus, ProgrammingTimeoutReconnectBadAddressesAndNoWaitForDelayedAcks) {
    LoopbackBench bench;
    IoTrace trace;
    auto bus = makeTransportBus({{11, bench.resource(11)}, {12, bench.resource(12)}}, &trace);
    playBusScript(*bus, "transport/expected/socket_bus.txt", &trace,
                  {{"127.0.0.1:" + std::to_string(bench.server->port(11)), "GENERATOR11"}});
    bench.server->withLock([&] { EXPECT_TRUE(bench.generators[12]->state().outputs[1].on); });
    auto dead = makeTransportBus({{11, socketResource(unusedPort())}}, nullptr);
    EXPECT_THROW(dead->openDevice(0, 11, 0, 13, 1, 0), InstrumentError);

    // With Nagle on, every query behind an unacknowledged write waits ~40 ms for the ACK.
    auto link = bench.link(11);
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) {
        link.write(":SOUR:PULS:DEL1 1E-06\n");
        link.write("*OPC?\n");
        ASSERT_EQ(link.read(2), "1\n");
    }
    EXPECT_LT(Clock::now() - start, 2s);
    for (const auto& [code, timeout] :
         {std::pair{13, 10000ms}, {11, 1000ms}, {9, 100ms}, {17, 1000000ms}, {99, 10000ms}})
        EXPECT_EQ(transport::timeoutForCode(code), timeout) << code;
}

}  // namespace
}  // namespace zp::testing
