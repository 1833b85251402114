/*
 * Drives a simulated GPIB bus over generators at addresses 11 and 12 through two scripted walks,
 * recording the traffic in a trace, and checks the generators' state after each walk. Between the
 * walks, fault settings make 11 silent, give it an error entry and make 12 time out. A bus built
 * without trace or faults then opens address 12 and reads its identity.
 */
#include "sim/generators/sim_gpib_bus.h"

#include <gtest/gtest.h>

#include "instruments/bus_script.h"
#include "instruments/io_trace.h"
#include "sim/faults.h"

namespace zp::sim {
namespace {

// expected/sim_gpib_bus.txt, then expected/sim_gpib_faults.txt with faults on 11 and 12.
TEST(SimGpibBus, ScriptedWalksAndWhatTheGeneratorsHoldAfterThem) {
    std::map<int, std::unique_ptr<SimGenerator>> generators;
    generators[11] = std::make_unique<SimGenerator>(11, "");
    generators[12] = std::make_unique<SimGenerator>(12, "");
    IoTrace trace;
    SimFaults faults;
    SimGpibBus bus{generators, &trace, &faults};
    testing::playBusScript(bus, "sim/expected/sim_gpib_bus.txt", &trace);
    EXPECT_DOUBLE_EQ(generators[11]->state().outputs[0].delay, 2e-6);
    faults.silentGenerators.insert(11);
    faults.timeoutGenerators.insert(12);
    faults.generatorErrors[11] = "-222,\"Data out of range\"";
    testing::playBusScript(bus, "sim/expected/sim_gpib_faults.txt", &trace);
    EXPECT_TRUE(generators[12]->state().outputs[0].on);

    // Without trace or faults the bus works the same.
    SimGpibBus plain(generators);
    // The arguments follow ibdev's order: board, primary address, secondary address, timeout code,
    // EOI and EOS.
    const auto d = plain.openDevice(0, 12, 0, 13, 1, 0);
    plain.writeText(d, "*IDN?\n");
    std::string buffer(100, ' ');
    // The buffer starts at 100 bytes, yet it must equal the reply alone, so readText shrinks it to
    // what was read.
    plain.readText(d, buffer);
    EXPECT_EQ(buffer, "Veltrix,PG8102A,SIM12,1.0\n");
}

}  // namespace
}  // namespace zp::sim
