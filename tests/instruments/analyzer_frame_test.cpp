// The procedure frame on the simulated bench: the error rule and the clean-up on every way out,
// read from the I/O trace with the release of the application and bus objects marked in it
// (expected/analyzer_frame.txt).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "instruments/analyzer_frame.h"
#include "instruments/apply_support.h"
#include "instruments/probe_bench.h"

namespace zp {
namespace {

using namespace testing_support;

// Two analyzer calls, the bus switched on and made, one generator command.
void procedure(AnalyzerFrame& f) {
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

void fault(ProbeBench& bench, std::string operation, std::string description, int times = -1) {
    bench.sim().faults().analyzer.push_back({std::move(operation), std::move(description), times});
}

TEST(AnalyzerFrame, EveryWayOutCleansUpInTheFrameOrder) {
    using Body = std::function<void(AnalyzerFrame&, ProbeBench&)>;
    const auto plain = [](AnalyzerFrame& f, ProbeBench&) { procedure(f); };
    const std::tuple<const char*, std::function<void(ProbeBench&)>, Body> cases[] = {
        {"normal end", [](ProbeBench&) {}, plain},
        {"+143 ends its step only",
         [](ProbeBench& b) { fault(b, "Channel.setIfBandwidth", "+143 Parameter conflict"); },
         plain},
        {"error in a step",
         [](ProbeBench& b) { fault(b, "Channel.setCwFrequency", "-222 Data out of range"); },
         plain},
        {"error that is no InstrumentError", [](ProbeBench&) {},
         [](AnalyzerFrame& f, ProbeBench&) {
             f.runStep([] { throw std::runtime_error("table row 3 has no address"); });
             procedure(f);
         }},
        {"unknown exception", [](ProbeBench&) {},
         [](AnalyzerFrame& f, ProbeBench&) { f.runStep([] { throw 42; }); }},
        {"no connection", [](ProbeBench& b) { b.connectError.emplace(-5, "-5 No analyzer"); },
         plain},
        {"setUpdateSwitch(false) fails",
         [](ProbeBench& b) { fault(b, "Application.setUpdateSwitch", "-200 Execution error", 1); },
         plain},
        {"beginChannelSetup fails",
         [](ProbeBench& b) { fault(b, "Channel.beginChannelSetup", "-221 Settings conflict"); },
         plain},
        {"bus object cannot be made",
         [](ProbeBench& b) { b.busError.emplace(1, "GPIB board 0 does not exist"); }, plain},
        {"failing setUpdateSwitch(true) on the error path is ignored",
         [](ProbeBench& b) { fault(b, "Channel.setIfBandwidth", "-222 Data out of range"); },
         [](AnalyzerFrame& f, ProbeBench& b) {
             fault(b, "Application.setUpdateSwitch", "-999 Display busy");
             procedure(f);
         }},
        {"failing setUpdateSwitch(true) at the normal end is the failure", [](ProbeBench&) {},
         [](AnalyzerFrame& f, ProbeBench& b) {
             procedure(f);
             fault(b, "Application.setUpdateSwitch", "-999 Display busy");
         }},
    };
    ExpectedCases expected("analyzer_frame.txt");
    for (const auto& [name, arrange, body] : cases) {
        ProbeBench bench;
        arrange(bench);
        std::optional<ProcedureFailure> failure;
        {
            AnalyzerFrame frame(bench, BusUse::Generators);
            body(frame, bench);
            failure = frame.finish();
        }
        Lines got = bench.timeline();
        got.push_back(failure ? "failure " + std::to_string(failure->number) + " " +
                                    failure->description
                              : "no failure");
        expected.check(name, got);
    }

    // Without finish, or while an exception passes (clean-up failures ignored to the end).
    ProbeBench left;
    {
        AnalyzerFrame frame(left);
        frame.runStep([&] { frame.channel().setIfBandwidth(1000); });
    }
    expected.check("destructor without finish", left.timeline());
    ProbeBench thrown;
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
    EXPECT_TRUE(frame.runStep([&] { ++ran; }));
    EXPECT_FALSE(frame.runStep([&] { frame.channel().setIfBandwidth(1); }));
    EXPECT_FALSE(frame.runStep([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    ASSERT_TRUE(frame.failed());
    EXPECT_EQ(frame.failure()->number, -113);
    const std::size_t lines = bench.timeline().size();
    EXPECT_EQ(frame.finish()->description, "-113 Undefined header");
    EXPECT_EQ(frame.finish()->description, "-113 Undefined header");
    EXPECT_EQ(bench.timeline().size(), lines + 3) << "a second finish touches nothing";
    EXPECT_THROW(frame.runStep([] {}), std::logic_error);
    EXPECT_THROW(AnalyzerFrame(bench).openGenerators(), std::logic_error);
}

}  // namespace
}  // namespace zp
