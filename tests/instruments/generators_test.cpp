// The generator checks on a recording bus (what the trace does not show: open settings, the read
// buffer, a failed write), and the generator session on the simulated bench.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "instruments/apply_support.h"
#include "instruments/error_capture.h"
#include "instruments/generator_session.h"
#include "instruments/instrument_bus.h"
#include "instruments/instrument_error.h"
#include "sim/sim_bench.h"

namespace zp {
namespace {

using testing_support::errorOf;
using Texts = std::vector<std::string>;

// Records the calls; each read takes the next scripted reply (nullopt = the read fails).
struct FakeBus : InstrumentBus {
    // Records the six open arguments in call order and returns descriptor 7, which the tests then
    // expect from openGenerator.
    std::int16_t openDevice(int b, int a, int s, int t, int eoi, int eos) override {
        opens.push_back({b, a, s, t, eoi, eos});
        return 7;
    }
    // Logs each write as "descriptor:text" and sets the error bit only when failWrite is set, so
    // the caller's status() check after the write sees the failure.
    void writeText(std::int16_t descriptor, const std::string& text) override {
        calls.push_back(std::to_string(descriptor) + ":" + text);
        status_ = failWrite ? kStatusError : 0;
    }
    // Logs the buffer size and "1" if it arrived all blanks, so the test can see the caller hands
    // over a fresh 100-character blank buffer. It then takes the next scripted reply. An empty
    // queue or a nullopt leaves the buffer untouched and sets error and timeout.
    void readText(std::int16_t, std::string& buffer) override {
        calls.push_back("read " + std::to_string(buffer.size()) + " blanks " +
                        std::to_string(buffer.find_first_not_of(' ') == std::string::npos));
        const auto reply = replies.empty() ? std::nullopt : replies.front();
        if (!replies.empty()) replies.pop_front();
        status_ = reply ? 0 : kStatusError | kStatusTimeout;
        // The reply is assigned, not copied in place, so a short reply shrinks the buffer:
        // "5000\n" into 100 blanks leaves the 5-character string the query returns.
        if (reply) buffer = reply->substr(0, buffer.size());
    }
    std::uint16_t status() const override { return status_; }
    void clearDevice(std::int16_t) override {}
    int addressOf(std::int16_t) const override { return -1; }

    std::vector<std::vector<int>> opens;
    Texts calls;
    std::deque<std::optional<std::string>> replies;
    bool failWrite = false;
    std::uint16_t status_ = 0;
};

// Only "+106" and "+143" as the first four characters count: "+1061 x" passes, and " +106" or
// "+10" fail because the prefix is shifted or cut short.
TEST(SkippableError, DecidesByTheFirstFourCharacters) {
    for (const char* yes : {"+106 Parameter ignored", "+143 Setting conflict", "+1061 x", "+143"})
        EXPECT_TRUE(isSkippableError(yes)) << yes;
    for (const char* no : {"106 Parameter ignored", "-143 Setting conflict", " +106", "+10", ""})
        EXPECT_FALSE(isSkippableError(no)) << no;
}

TEST(GeneratorChecks, OpenIdentifyAndErrorQueueWithTheFixedSettings) {
    FakeBus bus;
    EXPECT_EQ(openGenerator(bus, 12), 7);
    // The fixed open settings: board 0, address 12, secondary 0, timeout code 13, eoi 1, eos 0.
    EXPECT_EQ(bus.opens, (std::vector<std::vector<int>>{{0, 12, 0, 13, 1, 0}}));
    // Replies are taken in call order: the identity for checkIdentification, then "+0" for the
    // error-queue check.
    bus.replies = {"Veltrix,PG,1,1.0\n", "+0,\"No error\"\n"};
    checkIdentification(bus, 7, 11);
    EXPECT_NO_THROW(checkInstrumentError(bus, 7, 13));
    // Each command follows "7:" with its own text plus a line feed, so ":SYST:ERR?" shows as
    // "7::SYST:ERR?\n".
    EXPECT_EQ(bus.calls,
              (Texts{"7:*IDN?\n", "read 100 blanks 1", "7::SYST:ERR?\n", "read 100 blanks 1"}));
    // A reference is kept before the bus is moved into the session, so its calls can still be read
    // afterwards.
    auto owned = std::make_unique<FakeBus>();
    FakeBus& queried = *owned;
    owned->replies = {"5000\n"};
    GeneratorSession session(std::move(owned));
    EXPECT_EQ(session.query({12, 7}, ":SOUR:FREQ?"), "5000\n");
    EXPECT_EQ(queried.calls, (Texts{"7::SOUR:FREQ?\n", "read 100 blanks 1"}));

    // A failed write is not followed by a read; a read that failed is no error made of blanks.
    const std::string unread = "Error reading from signal generator at address 11";
    FakeBus failing;
    failing.failWrite = true;
    long number = 0;
    // The text names the address passed in (11), not the descriptor, and the number is
    // kOwnCheckError.
    EXPECT_EQ(errorOf([&] { checkIdentification(failing, 7, 11); }, &number), unread);
    EXPECT_EQ(number, kOwnCheckError);
    // Only the write is logged: the failed status stops the check before any read.
    EXPECT_EQ(failing.calls, Texts{"7:*IDN?\n"});
    // Both checks report a failed read as the read error; the untouched blank buffer is never
    // judged as a reply.
    for (const auto check : {&checkIdentification, &checkInstrumentError}) {
        FakeBus silent;
        silent.replies.push_back(std::nullopt);
        EXPECT_EQ(errorOf([&] { check(silent, 3, 11); }), unread);
    }

    // The error check passes only for "+0" at the start and quotes the reply.
    for (const std::string reply : {"-222,\"Data out of range\"\n", " +0,\"No error\"\n", ""}) {
        FakeBus queue;
        queue.replies.push_back(reply);
        EXPECT_EQ(errorOf([&] { checkInstrumentError(queue, 7, 12); }, &number),
                  "Pulse Generator at address 12 generated the following error: " + reply);
        EXPECT_EQ(number, kOwnCheckError);
    }
}

TEST(GeneratorSession, LineFeedsRepliesAndFailuresNamingTheAddress) {
    sim::SimBench bench;
    // This fault makes reads from address 12 fail, as the query on open(12) below shows.
    bench.faults().add("timeout:12");
    GeneratorSession session(bench);
    const GeneratorDescriptor g = session.open(11);
    session.checkIdentification(g);
    // The text is given without a line feed. Texts that already hold "\n" or "\r", or are empty,
    // are refused below with invalid_argument.
    session.write(g, ":SOUR:FREQ 5000");
    EXPECT_EQ(session.query(g, ":SOUR:FREQ?"), "5000\n");
    session.checkErrorQueue(g);
    EXPECT_EQ(bench.trace()->lines(), testing_support::expectedLines("generator_session.txt"));
    for (const char* bad : {"*RST\n", ":OUTP1 ON\r", ""})
        EXPECT_THROW(session.write(g, bad), std::invalid_argument) << bad;

    long number = 0;
    EXPECT_EQ(errorOf([&] { session.query(session.open(12), "*OPC?"); }, &number),
              "Error reading from signal generator at address 12");
    EXPECT_EQ(number, kOwnCheckError);
    // A write is not checked on its own: nobody listens at 20, the read that follows fails.
    const GeneratorDescriptor nobody = session.open(20);
    // Nothing is read back after a write, so a silent address 20 only shows up at the next query.
    EXPECT_NO_THROW(session.write(nobody, "*RST"));
    EXPECT_EQ(errorOf([&] { session.query(nobody, "*IDN?"); }),
              "Error reading from signal generator at address 20");
    // A null bus makes the constructor throw with this description.
    EXPECT_EQ(errorOf([] { GeneratorSession none(std::unique_ptr<InstrumentBus>{}); }),
              "The generator bus cannot be created.");
}

}  // namespace
}  // namespace zp
