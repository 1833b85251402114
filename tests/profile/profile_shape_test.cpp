// The measured profile of the bench's pulsed device: the rise lies where the source pulse starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

#include "profile/sweep_support.h"

using namespace zp;
using namespace zp::testing_support;

TEST(ProfileShape, TheRiseLiesWhereTheSourcePulseStartsOnBothPaths) {
    constexpr double kPulseStart = 2e-6, kStep = 1e-7;
    for (const char* model : {"kt611", "kt622"}) {  // external and internal
        ApplySnapshot a = snapshotFor(model);
        a.entries.widths = {5e-6, kStep, kStep, kStep, kStep};  // the gates share a generator
        a.entries.delays = {kPulseStart, 0, 0, 0, 0};
        a.pulsedChecked = true;
        sim::SimBench bench(model);
        ASSERT_FALSE(runApply(bench, a).failure);
        // The gate fields the external sweep restores.
        ScriptedHost host({.start = 0, .step = kStep, .gates = {{1, {kStep}}}});
        const SweepOutcome out = runProfileSweep(bench, settingsFor(model, "A", 60), host);
        ASSERT_EQ(out.data.value().size(), 61u);
        std::vector<double> m;
        for (const ProfilePoint& p : *out.data) m.push_back(std::abs(std::complex(p.re, p.im)));
        const double top = *std::max_element(m.begin(), m.end());
        const auto rise = std::find_if(m.begin(), m.end(), [&](double v) { return v > top / 2; });
        EXPECT_NEAR((rise - m.begin()) * kStep, kPulseStart + 1e-7, 1.01e-7) << model;
        EXPECT_LT(*std::max_element(m.begin(), m.begin() + 19), top / 20) << model;
        EXPECT_GT(m[50], top / 2) << model;  // still on at 5 us
        // A second sweep starts on channel 32, where the first one left the analyzer.
        EXPECT_EQ(runProfileSweep(bench, settingsFor(model, "A", 60), host).data, out.data);
    }
}
