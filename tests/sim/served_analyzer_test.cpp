// The served analyzer's reading of program messages, without a socket: units, the shipped map's
// templates, replies and the client's own error queue.

#include <gtest/gtest.h>

#include <string>

#include "instruments/scpi/analyzer_operations.h"
#include "sim/golden.h"
#include "sim/server/analyzer_operations.h"
#include "sim/server/analyzer_session.h"
#include "sim/server/program_units.h"
#include "sim/server/served_bench.h"

namespace zp::sim {
namespace {

TEST(ServedAnalyzer, Transcript) {
    const AnalyzerMap map =
        AnalyzerMap::load(std::string(ZP_SOURCE_DIR) + "/share/zentra-pulse/maps/zentra-sim.map");
    ServedBench bench({11, 12, 13}, "kt622", map);
    const auto session = bench.sessions()(ScpiServer::kAnalyzer);
    const auto other = bench.sessions()(ScpiServer::kAnalyzer);
    testing::playTranscript(
        "sim/expected/served_analyzer_transcript.txt",
        [&](const std::string& message) { return session(message).value_or(""); });
    // Each client has its own error queue.
    EXPECT_FALSE(session("FOO").has_value());
    EXPECT_EQ(other("SYST:ERR?"), "+0,\"No error\"\n");
    EXPECT_EQ(session("SYST:ERR?"), "-113,\"Undefined header\"\n");
    // Whatever the program sends through the map is carried out, not handed to the parser.
    for (const std::string_view operation : kAnalyzerMapOperations)
        EXPECT_NE(findOperation(operation), nullptr) << operation;
}

TEST(ServedAnalyzer, ErrorEntriesAndUnits) {
    // description, number -> entry
    for (const auto& [description, number, entry] :
         {std::tuple{"+143 Parameter conflict", 143, "+143,\"Parameter conflict\""},
          {"-113 Undefined header", -113, "-113,\"Undefined header\""},
          {"-1 say \"hi\"", -1, "-1,\"say \"\"hi\"\"\""},
          {"+7", 7, "+7,\"\""},
          {"lost contact", 5, "5,\"lost contact\""},
          {"+-3 odd", 5, "5,\"+-3 odd\""}}) {
        EXPECT_EQ(errorEntryOf(InstrumentError(number, description)), entry) << description;
    }
    EXPECT_EQ(programUnits(" :A 1; ;B 'x;y' ;:C \"p\"\";q\";D 'open;"),
              (std::vector<std::string_view>{"A 1", "B 'x;y'", "C \"p\"\";q\"", "D 'open;"}));
}

}  // namespace
}  // namespace zp::sim
