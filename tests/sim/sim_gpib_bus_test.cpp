#include "sim/generators/sim_gpib_bus.h"

#include <gtest/gtest.h>

#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "sim/faults.h"

namespace zp::sim {
namespace {

constexpr std::uint16_t kErr = InstrumentBus::kStatusError;
constexpr std::uint16_t kTimo = InstrumentBus::kStatusTimeout;

class SimGpibBusTest : public ::testing::Test {
  protected:
    SimGpibBusTest() {
        generators[11] = std::make_unique<SimGenerator>(11, "");
        generators[12] = std::make_unique<SimGenerator>(12, "");
    }
    std::int16_t open(int address) { return bus.openDevice(0, address, 0, 13, 1, 0); }
    std::string read(std::int16_t d, std::size_t size = 100) {
        std::string buffer(size, ' ');
        bus.readText(d, buffer);
        return buffer;
    }
    std::map<int, std::unique_ptr<SimGenerator>> generators;
    IoTrace trace;
    SimFaults faults;
    SimGpibBus bus{generators, &trace, &faults};
};

TEST_F(SimGpibBusTest, RepliesAreReadInPiecesDroppedByANewQueryOrAClear) {
    const auto d = open(11);
    const auto d12 = open(12);
    const auto again = open(11);
    EXPECT_TRUE(d > 0 && d != d12 && d != again && again < 100);
    EXPECT_EQ(bus.addressOf(d12), 12);
    EXPECT_EQ(bus.addressOf(999), -1);
    bus.writeText(d, "*IDN?\n");
    EXPECT_EQ(read(d, 2), "Ve");
    EXPECT_EQ(read(again), "ltrix,PG8102A,SIM11,1.0\n");
    EXPECT_EQ(bus.status(), 0);
    EXPECT_EQ(read(d, 5), "     ");  // nothing left: a timeout that leaves the buffer alone
    EXPECT_EQ(bus.status(), kErr | kTimo);
    // A new query drops an unread reply, so does a clear; the error queue stays.
    bus.writeText(d, "*IDN?\n:SOUR:PULS:DEL1 2E-06\n*OPC?\n");
    EXPECT_EQ(read(d, 2), "1\n");
    EXPECT_DOUBLE_EQ(generators[11]->state().outputs[0].delay, 2e-6);
    bus.writeText(d, ":BOGUS\n*IDN?\n");
    bus.clearDevice(d);
    EXPECT_EQ(bus.status(), 0);
    read(d);
    EXPECT_EQ(bus.status(), kErr | kTimo);
    bus.writeText(d, ":SYST:ERR?\n");
    EXPECT_EQ(read(d), "-113,\"Undefined header\"\n");
}

TEST_F(SimGpibBusTest, NoListenerBadBoardAddressAndDescriptor) {
    const auto d = open(5);  // opens fine, as on a real board
    EXPECT_EQ(bus.status(), 0);
    bus.writeText(d, "*IDN?\n");
    EXPECT_EQ(bus.status(), kErr);
    EXPECT_EQ(trace.lines().back(), "BUS 5 error no listener");
    EXPECT_EQ(read(d), std::string(100, ' '));
    EXPECT_EQ(bus.status(), kErr | kTimo);
    EXPECT_THROW(bus.openDevice(1, 11, 0, 13, 1, 0), InstrumentError);
    EXPECT_EQ(bus.openDevice(0, 31, 0, 13, 1, 0), -1);
    EXPECT_EQ(bus.status(), kErr);
    EXPECT_EQ(trace.lines().back(), "BUS 31 error invalid address 31");
    EXPECT_EQ(open(30), d + 1);
    bus.writeText(77, "*IDN?\n");
    EXPECT_EQ(bus.status(), kErr);
    bus.writeText(open(11), "*IDN?\n");
    EXPECT_EQ(bus.status(), 0);  // a good call clears the error
}

TEST_F(SimGpibBusTest, GeneratorFaultsShowOnTheirAddressOnly) {
    faults.silentGenerators.insert(11);
    faults.timeoutGenerators.insert(12);
    faults.generatorErrors[11] = "-222,\"Data out of range\"";
    const auto d11 = open(11);
    const auto d12 = open(12);
    const auto query = [&](std::int16_t d, const char* text) {
        bus.writeText(d, text);
        const std::string reply = read(d);
        return bus.status() == (kErr | kTimo) ? "timeout" : reply.substr(0, reply.find('\n'));
    };
    // The silent generator times out on identification only; its queued error is there at once.
    EXPECT_EQ(query(d11, "*IDN?\n"), "timeout");
    EXPECT_EQ(query(d11, ":SYST:ERR?\n"), "-222,\"Data out of range\"");
    EXPECT_EQ(query(d11, ":SYST:ERR?\n"), "+0,\"No error\"");
    for (const char* q : {"*IDN?\n", "*OPC?\n", ":SYST:ERR?\n"})
        EXPECT_EQ(query(d12, q), "timeout");
    bus.writeText(d12, ":OUTP1:STAT ON\n");  // writes still reach a timing-out generator
    EXPECT_TRUE(generators[12]->state().outputs[0].on);
    // Without trace or faults the bus works the same.
    SimGpibBus plain(generators);
    const auto d = plain.openDevice(0, 12, 0, 13, 1, 0);
    plain.writeText(d, "*IDN?\n");
    std::string buffer(100, ' ');
    plain.readText(d, buffer);
    EXPECT_EQ(buffer, "Veltrix,PG8102A,SIM12,1.0\n");
}

}  // namespace
}  // namespace zp::sim
