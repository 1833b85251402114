#include "sim/generators/sim_generator.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/golden.h"

namespace zp::sim {
namespace {

constexpr const char* kNoError = "+0,\"No error\"\n";

class SimGeneratorTest : public ::testing::Test {
  protected:
    SimGenerator gen{11, ""};
    std::string query(std::string_view line) { return gen.handle(line).value_or(""); }
    std::string nextError() { return query(":SYST:ERR?"); }
};

TEST_F(SimGeneratorTest, SessionTranscript) {
    testing::playTranscript("sim/expected/generator_transcript.txt",
                            [&](const std::string& command) { return query(command); });
    EXPECT_EQ(SimGenerator(12, "Acme,X,1,2").handle("*idn?"), "Acme,X,1,2\n");
}

TEST_F(SimGeneratorTest, BadCommandsQueueTheirErrorAndChangeNothing) {
    const std::string all =
        ":SOUR:FREQ?;:OUTP1?;:OUTP1:POL?;:PULS:WIDT1?;:PULS:DEL1?;:VOLT1:HIGH?;"
        ":VOLT1:LOW?;:OUTP1:IMP:EXT?;:SOUR:ROSC:EXT:FREQ?";
    const std::string defaults = query(all);
    for (const auto& [command, entry] : testing::goldenPairs("sim/expected/generator_errors.txt")) {
        EXPECT_FALSE(gen.handle(command).has_value()) << command;
        EXPECT_EQ(nextError(), entry + "\n") << command;
        EXPECT_EQ(nextError(), kNoError) << command;
    }
    EXPECT_EQ(query(all), defaults);
}

TEST_F(SimGeneratorTest, ErrorQueueIsBoundedWithOverflowLast) {
    for (int i = 0; i < 40; ++i) gen.handle(":BAD");
    EXPECT_EQ(gen.state().errorQueue.size(), 30u);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(nextError(), "-113,\"Undefined header\"\n");
    EXPECT_EQ(nextError(), "-350,\"Queue overflow\"\n");
    EXPECT_EQ(nextError(), kNoError);
}

}  // namespace
}  // namespace zp::sim
