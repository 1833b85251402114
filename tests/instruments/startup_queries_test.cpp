// What start-up and the help entry ask the analyzer, as values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instruments/analyzer_identity_query.h"
#include "instruments/error_capture.h"
#include "instruments/help_file_query.h"
#include "sim/sim_bench.h"

namespace zp {
namespace {

using testing_support::errorOf;

// Checks the identity read on each listed simulated model, then that a failing analyzer call is
// thrown with its own text.
TEST(ReadAnalyzerIdentity, CountsAndHardwareValueForListedModelsOnly) {
    // Each case pairs a simulated model name with the identity it should read; the zx20-j55 row
    // expects zero ports, zero sources and an empty hardware value.
    const std::pair<const char*, AnalyzerIdentity> cases[] = {
        {"kt655", {"KT655A", "K71 M83 M84", Ports{4}, Sources{3}, "5.0"}},
        {"kt633", {"KT633A", "K72 M81 M82", Ports{2}, Sources{2}, "4"}},
        {"zx20-j55", {"ZX20", "J55", Ports{0}, Sources{0}, ""}},
    };
    for (const auto& [model, expected] : cases) {
        sim::SimBench bench(model);
        const AnalyzerIdentity id = readAnalyzerIdentity(bench);
        // Tying all five fields compares them in one check, so a mismatch prints every field of
        // both sides.
        EXPECT_EQ(
            std::tie(id.modelText, id.optionText, id.portCount, id.sourceCount, id.hardwareValue),
            std::tie(expected.modelText, expected.optionText, expected.portCount,
                     expected.sourceCount, expected.hardwareValue));
    }
    // The capability object comes first: an analyzer that cannot give it is never asked for its
    // model; a failing count is thrown as it is.
    sim::SimBench bench("kt622");
    bench.faults().add("analyzer:Application.hardwareInfo=-200 Execution error");
    EXPECT_EQ(errorOf([&] { readAnalyzerIdentity(bench); }), "-200 Execution error");
    EXPECT_EQ(bench.trace()->lines(),
              std::vector<std::string>{"ANA Application.hardwareInfo() !! -200 Execution error"});
    // Only the analyzer faults are cleared, so the hardwareInfo fault goes and the next read
    // reaches the port count fault.
    bench.faults().analyzer.clear();
    bench.faults().add("analyzer:Caps.portCount=-201 Invalid while in local");
    EXPECT_EQ(errorOf([&] { readAnalyzerIdentity(bench); }), "-201 Invalid while in local");
}

TEST(QueryHelpFile, FileWithoutQuotesOrTheAnalyzersError) {
    sim::SimBench bench;
    const HelpFileQuery help = queryHelpFile(bench);
    EXPECT_FALSE(help.error);
    EXPECT_TRUE(help.file.ends_with("/zentra-pulse.html")) << help.file;
    // The file comes back as a bare path, with no quote or line-ending characters left in it.
    EXPECT_EQ(help.file.find_first_of("\"\r\n"), std::string::npos) << help.file;

    bench.faults().add("analyzer:CommandParser.parse=-113 Undefined header");
    const HelpFileQuery failed = queryHelpFile(bench);
    // The query does not throw; the analyzer's error comes back as text and the file is left
    // empty.
    EXPECT_EQ(failed.error, "-113 Undefined header");
    EXPECT_EQ(failed.file, "");
}

}  // namespace
}  // namespace zp
