// The procedure frame on the simulated bench: the error rule and the clean-up on every way out,
// read from the I/O trace with the release of the application and bus objects marked in it
// (expected/analyzer_frame.txt).

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "instruments/analyzer_frame.h"
#include "instruments/apply_support.h"
#include "instruments/probe_bench.h"

namespace zp {
namespace {

using namespace testing_support;

// Two analyzer calls, the bus switched on and made, one generator command.
void procedure(AnalyzerFrame& f) {
    // The analyzer calls run in a step before openGenerators and the generator write in a later
    // step, so the trace shows the bus opened between the two.
    f.runStep([&] {
        f.channel().setIfBandwidth(1000);
        f.channel().setCwFrequency(1e9);
    });
    f.openGenerators();
    f.runStep([&] {
        GeneratorSession& g = f.generators();
        g.write(g.open(11), ":OUTP1:STAT ON");
    });
}

// times is -1 for a fault that stays and 1 for a fault-once line, as the set-up reading below
// passes them.
void fault(ProbeBench& bench, std::string operation, std::string description, int times = -1) {
    bench.sim().faults().analyzer.push_back({std::move(operation), std::move(description), times});
}

TEST(AnalyzerFrame, EveryWayOutCleansUpInTheFrameOrder) {
    ExpectedCases expected("analyzer_frame.txt");
    for (const ExpectedCases::Case& c : expected.cases()) {
        // The destructor cases have no procedure to drive; they are checked after the loop by
        // name.
        if (c.name.starts_with("destructor")) continue;
        ProbeBench bench;
        std::map<std::string, std::string> set;
        const auto add = [&](const std::string& f, int times = -1) {
            // Splits "Object.operation=DESCRIPTION" at its first '='.
            fault(bench, f.substr(0, f.find('=')), f.substr(f.find('=') + 1), times);
        };
        for (const std::string& line : c.setUp) {
            // A set-up line is a word and an optional rest. A word alone maps to an empty text,
            // which is enough for the contains checks below.
            const std::size_t blank = line.find(' ');
            const std::string what = line.substr(0, blank);
            set[what] = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (what == "fault" || what == "fault-once") add(set[what], what == "fault" ? -1 : 1);
        }
        if (set.contains("connect-error")) bench.connectError.emplace(-5, set["connect-error"]);
        if (set.contains("bus-error")) bench.busError.emplace(1, set["bus-error"]);
        std::optional<ProcedureFailure> failure;
        {
            // The frame lives only in this block, so its clean-up is already in the timeline when
            // it is read.
            AnalyzerFrame frame(bench, BusUse::Generators);
            if (set.contains("throws-other")) {
                frame.runStep([] { throw 42; });
            } else {
                if (set.contains("throws-runtime"))
                    frame.runStep([] { throw std::runtime_error("table row 3 has no address"); });
                // fault-during is installed after any throwing step but before the procedure.
                // fault-after is installed only before finish, so it can only hit the clean-up.
                if (set.contains("fault-during")) add(set["fault-during"]);
                procedure(frame);
                if (set.contains("fault-after")) add(set["fault-after"]);
            }
            failure = frame.finish();
        }
        Lines got = bench.timeline();
        // The result is appended as a last line, so the expected file checks it together with the
        // trace.
        got.push_back(failure ? "failure " + std::to_string(failure->number) + " " +
                                    failure->description
                              : "no failure");
        expected.check(c.name, got);
    }

    // Without finish, or while an exception passes (clean-up failures ignored to the end).
    ProbeBench left;
    {
        // This frame leaves scope without finish, so only its destructor can do the clean-up
        // recorded in the timeline.
        AnalyzerFrame frame(left);
        frame.runStep([&] { frame.channel().setIfBandwidth(1000); });
    }
    expected.check("destructor without finish", left.timeline());
    ProbeBench thrown;
    // This fault fails a clean-up call while out_of_range is passing through the frame.
    // EXPECT_THROW shows that the original exception still comes out.
    fault(thrown, "Channel.endChannelSetup", "-200 Execution error");
    EXPECT_THROW(
        {
            AnalyzerFrame frame(thrown, BusUse::Generators);
            frame.openGenerators();
            throw std::out_of_range("row 9");
        },
        std::out_of_range);
    expected.check("destructor while an exception passes", thrown.timeline());
}

TEST(AnalyzerFrame, NothingRunsAfterTheFailure) {
    ProbeBench bench;
    fault(bench, "Channel.setIfBandwidth", "-113 Undefined header");
    AnalyzerFrame frame(bench);
    int ran = 0;
    // The first step runs. The fault makes the second fail, and every later step is skipped and
    // returns false, so ran stays 1.
    EXPECT_TRUE(frame.runStep([&] { ++ran; }));
    EXPECT_FALSE(frame.runStep([&] { frame.channel().setIfBandwidth(1); }));
    EXPECT_FALSE(frame.runStep([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    ASSERT_TRUE(frame.failed());
    EXPECT_EQ(frame.failure()->number, -113);
    // The first finish adds three timeline lines; the second adds none while returning the same
    // failure.
    const std::size_t lines = bench.timeline().size();
    EXPECT_EQ(frame.finish()->description, "-113 Undefined header");
    EXPECT_EQ(frame.finish()->description, "-113 Undefined header");
    EXPECT_EQ(bench.timeline().size(), lines + 3) << "a second finish touches nothing";
    // After finish the frame refuses further steps, and a frame built without BusUse::Generators
    // refuses openGenerators.
    EXPECT_THROW(frame.runStep([] {}), std::logic_error);
    EXPECT_THROW(AnalyzerFrame(bench).openGenerators(), std::logic_error);
}

}  // namespace
}  // namespace zp
