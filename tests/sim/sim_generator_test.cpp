/*
 * Tests a simulated instrument's command handler. A recorded transcript of queries and replies is
 * replayed, and a second instance built with an identity string answers the identity query with
 * it. Each command from a golden list of bad commands must give no reply, queue exactly one error
 * entry and leave every queried setting as it was. The error queue's bound is then checked entry
 * by entry.
 */
#include "sim/generators/sim_generator.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/golden.h"

namespace zp::sim {
namespace {

// The transcript; bad commands queue their error and change nothing; the queue holds 30 entries,
// an overflow last.
TEST(SimGeneratorTest, SessionBadCommandsAndTheBoundedErrorQueue) {
    SimGenerator gen{11, ""};
    // Commands with no reply become an empty string, so the transcript can treat every line as a
    // query.
    const auto query = [&](std::string_view line) { return gen.handle(line).value_or(""); };
    testing::playTranscript("sim/expected/generator_transcript.txt", query);
    // The lowercase header still gets the identity given at construction, followed by a line feed.
    EXPECT_EQ(SimGenerator(12, "Acme,X,1,2").handle("*idn?"), "Acme,X,1,2\n");
    const std::string all =
        ":SOUR:FREQ?;:OUTP1?;:OUTP1:POL?;:PULS:WIDT1?;:PULS:DEL1?;:VOLT1:HIGH?;"
        ":VOLT1:LOW?;:OUTP1:IMP:EXT?;:SOUR:ROSC:EXT:FREQ?";
    // One compound query reads every setting; it is compared again after the bad commands to show
    // they changed nothing.
    const std::string before = query(all);
    for (const auto& [command, entry] : testing::goldenPairs("sim/expected/generator_errors.txt")) {
        EXPECT_FALSE(gen.handle(command).has_value()) << command;
        EXPECT_EQ(query(":SYST:ERR?"), entry + "\n") << command;
        // A second read finding the queue empty shows that each bad command queued exactly one
        // entry.
        EXPECT_EQ(query(":SYST:ERR?"), "+0,\"No error\"\n") << command;
    }
    EXPECT_EQ(query(all), before);
    for (int i = 0; i < 40; ++i) gen.handle(":BAD");
    EXPECT_EQ(gen.state().errorQueue.size(), 30u);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(query(":SYST:ERR?"), "-113,\"Undefined header\"\n");
    // The overflow entry takes the last of the 30 places, so only 29 of the 40 real errors are
    // kept.
    EXPECT_EQ(query(":SYST:ERR?"), "-350,\"Queue overflow\"\n");
    EXPECT_EQ(query(":SYST:ERR?"), "+0,\"No error\"\n");
}

}  // namespace
}  // namespace zp::sim
