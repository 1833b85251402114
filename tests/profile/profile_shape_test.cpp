// The measured profile of the bench's pulsed device: the rise lies where the source pulse starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

#include "profile/sweep_support.h"
#include "sim/sim_bench.h"

namespace zp {
namespace {

using namespace testing_support;

TEST(ProfileShape, TheRiseLiesWhereTheSourcePulseStartsOnBothPaths) {
    constexpr double kSourceDelay = 2e-6;
    constexpr double kStep = 1e-7;
    for (const bool internal : {false, true}) {
        SCOPED_TRACE(internal ? "internal" : "external");
        const char* model = internal ? "kt622" : "kt611";
        ApplySnapshot a = snapshotFor(model);
        a.entries.widths = {5e-6, kStep, kStep, kStep, kStep};  // the gates share a generator
        a.entries.delays = {kSourceDelay, 0, 0, 0, 0};
        sim::SimBench bench(model);
        ASSERT_FALSE((internal ? SPulsedModeOn2(bench, a) : SPulsedModeOn(bench, a)).failure);

        const SweepSettings s = settingsFor(model, "A", stepCount(0, 6e-6, kStep));
        ScriptedHost host;
        host.startValue = 0;
        host.stepValue = kStep;
        const SweepOutcome out = runProfileSweep(bench, s, host);
        ASSERT_FALSE(out.failure) << out.failure->description;
        ASSERT_EQ(out.data->size(), 61u);

        std::vector<double> magnitude;
        for (const ProfilePoint& p : *out.data)
            magnitude.push_back(std::abs(std::complex(p.re, p.im)));
        const double top = *std::max_element(magnitude.begin(), magnitude.end());
        const auto rise = std::find_if(magnitude.begin(), magnitude.end(),
                                       [&](double m) { return m > top / 2; }) -
                          magnitude.begin();
        EXPECT_GE(rise * kStep, kSourceDelay - 1e-9);
        EXPECT_LE(rise * kStep, kSourceDelay + 2e-7 + 1e-9);
        for (int i = 0; i < 19; ++i) EXPECT_LT(magnitude[i], top / 20) << i;
        EXPECT_GT(magnitude[40], top / 2);  // still on at 4 us, off again after 7 us
    }
}

}  // namespace
}  // namespace zp
