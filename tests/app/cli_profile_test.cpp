// The profile actions: opening the window through the main window's enabling, settings through
// the window's controls, Measure and Stop, the JSON, and when the window is unloaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "common/cli_actions.h"
#include "common/console_interaction.h"
#include "core/pulsed_module.h"
#include "sim/sim_bench.h"

namespace zp::app {
namespace {

// Each test starts a simulated bench and a loaded main window for a model, with a console that
// answers no.
class CliProfile : public ::testing::Test {
  protected:
    void SetUp() override { start("kt622"); }
    void start(const char* model) {
        // The old window is destroyed before the bench it was built on is replaced.
        form_.reset();
        bench_ = std::make_unique<sim::SimBench>(model);
        pulsedModule() = PulsedModule{};
        form_ = std::make_unique<MainForm>(pulsedModule(), *bench_, ui_);
        form_->Form_Load();
    }
    int run(std::vector<std::string> words, bool calculated = true) {
        // calculate and apply come first by default; without them profile reports that Pulse
        // Profile is disabled.
        if (calculated) words.insert(words.begin(), {"calculate", "apply"});
        out_.str("");
        err_.str("");
        ActionContext ctx{*form_, ui_, out_, nullptr, false};
        return runActions(parseActions(words), ctx, err_);
    }
    std::string parseError(const std::vector<std::string>& words) {
        try {
            parseActions(words);
        } catch (const ActionError& e) {
            return e.what();
        }
        return "(parsed)";
    }
    // Echo lines after calculate and apply.
    std::string echoes() {
        const std::string all = out_.str();
        // Skips everything up to and including the line that holds "apply ->".
        return all.substr(all.find('\n', all.find("apply ->")) + 1);
    }

    std::ostringstream out_;
    std::ostringstream err_;
    ConsoleInteraction ui_{out_, false};
    std::unique_ptr<sim::SimBench> bench_;
    std::unique_ptr<MainForm> form_;
};

TEST_F(CliProfile, MeasuresAndShowsTheSameOpenWindow) {
    ASSERT_EQ(run({"profile", "stop", "1us", "step", "100ns", "param", "B", "show-profile"}), 0)
        << err_.str();
    const std::string text = echoes();
    // Stop 1 us with step 100 ns gives 11 points, 0 to 1000 ns.
    EXPECT_EQ(text.rfind("profile stop 1us step 100ns param B -> B, 11 points, sweeps: 1\n{\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("\"measured\": \"B\""), std::string::npos);
    EXPECT_NE(text.find("\"points\": [[0, "), std::string::npos);
    const std::size_t points = text.find("\"points\"");
    const std::string line = text.substr(points, text.find('\n', points) - points);
    // One bracket opens the list and one opens each of the 11 points.
    EXPECT_EQ(std::count(line.begin(), line.end(), '['), 12) << line;
    // Unloaded at the end of the run: the settings are stored.
    EXPECT_EQ(pulsedModule().ProfileStop, 1e-6);
    EXPECT_EQ(pulsedModule().ProfileParam, 1);
}

TEST_F(CliProfile, RepeatPressesStopAfterThatManySweeps) {
    ASSERT_EQ(run({"profile", "stop", "1us", "fast", "on", "repeat", "2"}), 0) << err_.str();
    EXPECT_EQ(echoes(), "profile stop 1us fast on repeat 2 -> A, 11 points, sweeps: 3\n");
}

TEST_F(CliProfile, AnActionOnTheMainWindowUnloadsTheProfileFirst) {
    ASSERT_EQ(run({"profile", "stop", "1us", "show", "show-profile"}), 0) << err_.str();
    // The settings were stored before `show` ran.
    const std::string text = out_.str();
    // The search text is 15 characters long, so the number starts right after it.
    const std::size_t stop = text.find("\"ProfileStop\": ");
    ASSERT_NE(stop, std::string::npos) << text;
    EXPECT_EQ(std::stod(text.substr(stop + 15)), 1e-6);
    // show-profile opened a new window: no data in it.
    EXPECT_NE(text.find("\"measured\": null"), std::string::npos) << text;
}

// The second sweep starts on the channel the first one left current.
TEST_F(CliProfile, ASecondSweepInTheSameRunMeasuresAgain) {
    // The same run on two models; start() rebuilds the window for each.
    for (const char* model : {"kt622", "kt611"}) {
        SCOPED_TRACE(model);
        start(model);
        // The second profile action only changes the parameter; the stop set by the first carries
        // over.
        ASSERT_EQ(run({"profile", "stop", "1us", "profile", "param", "B"}), 0) << err_.str();
        EXPECT_NE(out_.str().find("profile param B -> B, 11 points"), std::string::npos);
    }
}

TEST_F(CliProfile, RefusalsAndFailuresEndWithStatusOne) {
    // calculated false runs the words without calculate and apply in front.
    const struct {
        std::vector<std::string> words;
        bool calculated;
        std::string err;
    } cases[] = {
        {{"profile"}, false, "zentra-pulse-cli: profile: Pulse Profile is disabled\n"},
        {{"profile", "step", "10ps"},
         true,
         "zentra-pulse-cli: profile step 10ps: The number of points must be less than 16001 and "
         "greater than 1\n"},
        {{"profile", "param", "Q"},
         true,
         "zentra-pulse-cli: profile param Q: unknown parameter 'Q' (A, B, R1, R2, "
         "S11, S21, S12, S22)\n"},
        {{"profile", "srcport", "3"},
         true,
         "zentra-pulse-cli: profile srcport 3: source port 3 does not exist (1 to 2 on this "
         "analyzer)\n"},
        {{"profile", "coupled", "on"},
         true,
         "zentra-pulse-cli: profile coupled on: Couple Gates is disabled\n"},
        {{"profile", "step", "100ns", "stop", "1us", "fast", "on", "repeat", "0"}, true, ""},
    };
    for (const auto& c : cases) {
        // The last word tells the cases apart in a failure.
        SCOPED_TRACE(c.words.back());
        // A case with no expected stderr text must end with status 0, any other with 1.
        EXPECT_EQ(run(c.words, c.calculated), c.err.empty() ? 0 : 1);
        EXPECT_EQ(err_.str(), c.err);
    }
}

TEST_F(CliProfile, ParseErrorsNameTheWord) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"profile", "param"}, "profile param: missing value"},
        {{"profile", "repeat", "-1"}, "profile repeat: expected a whole number from 0, not '-1'"},
        {{"profile", "repeat", "x"}, "profile repeat: expected a whole number from 0, not 'x'"},
        {{"profile", "fast", "maybe"}, "profile fast: expected on or off, not 'maybe'"},
        {{"profile", "srcport", "0"}, "profile srcport: expected a whole number from 1, not '0'"},
        // `step` with a field word after it is the step action.
        {{"profile", "step", "1us", "step", "prf", "up"}, "(parsed)"},
        {{"profile", "bogus"},
         "unknown action 'bogus' (actions: set, step, calculate, apply, show, help, save, recall, "
         "profile, show-profile, export, plot, pg, gains, summary, about)"},
    };
    for (const auto& [words, error] : cases) EXPECT_EQ(parseError(words), error);
    // prf is a field word, so "step prf up" after "profile" parses as a second action.
    EXPECT_EQ(parseActions({"profile", "step", "prf", "up"}).size(), 2u);
}

}  // namespace
}  // namespace zp::app
