// Gate editing in the profile window: the entry rules, the point count, coupling, Apply Gate
// Settings and Show/Hide Gates.

#include "profile_fixture.h"

namespace zp::test {
namespace {

class ProfileGates : public ProfileTest {
  protected:
    void openWithGates(std::string_view model) {
        open(model);
        ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
    }
    void enter(const std::string& name, const std::string& text) {
        ASSERT_EQ(controls().enterText(name, text), std::nullopt) << name << " " << text;
    }
    // Rows `a` and `b` wired to output 2 of the generator at address 10.
    void shareExternalOutput(int a, int b) {
        for (int row : {a, b}) {
            PGRow r = state.SReadRow(row);
            r.gpibAddress = 10;
            r.gateOutput = 2;
            state.SWriteRow(row, r);
        }
    }
};

TEST_F(ProfileGates, DelayEntryAndStopFollowThe340DegreeRule) {
    openWithGates(kTwoPortExternal);
    form.VexoEdit_prf.setValue(1000);
    const struct {
        const char* typed;
        double kept;
    } cases[] = {{"0.95ms", 0.9444e-3}, {"0.94ms", 0.94e-3}, {"1.23456us", 1.234e-6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        profile->b_meas.enabled = true;
        profile->b_Apply.enabled = false;
        enter("VexoEdit_delay(1)", c.typed);
        EXPECT_DOUBLE_EQ(profile->VexoEdit_delay[1].value(), c.kept);
        EXPECT_FALSE(profile->b_meas.enabled);
        EXPECT_TRUE(profile->b_Apply.enabled);
    }
    // The stop time is pulled back without rounding; a width has no 340-degree rule.
    enter("VexoEdit_stop", "0.95ms");
    EXPECT_DOUBLE_EQ(profile->VexoEdit_stop.value(), 340.0 / (360.0 * 1000));
    EXPECT_EQ(profile->lbl_NumPoints[1].caption, "9445");
    enter("VexoEdit_stop", "0.94ms");
    EXPECT_DOUBLE_EQ(profile->VexoEdit_stop.value(), 0.94e-3);
    enter("VexoEdit_width(1)", "0.95ms");
    EXPECT_DOUBLE_EQ(profile->VexoEdit_width[1].value(), 0.95e-3);
    EXPECT_EQ(form.VexoEdit_delay[1].value(), 0.0);  // nothing reaches the main window yet
}

TEST_F(ProfileGates, RowsOnTheSameOutputFollowEachOther) {
    struct Case {
        const char* what;
        const char* model;
        bool shareExternal;  // rows 1 and 4 on output 2 at address 10
        std::vector<int> followers;
    };
    const Case cases[] = {
        {"external, shared output", kTwoPortExternal, true, {4}},
        {"external, own outputs", kTwoPortExternal, false, {}},
        // Internal generators: every gate row is on internal output 2, the source on 1.
        {"internal", kTwoPortInternal, true, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.model);
        if (c.shareExternal) shareExternalOutput(1, 4);
        reopen();
        ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
        enter("VexoEdit_delay(1)", "2us");
        enter("VexoEdit_width(1)", "3us");
        for (int row = 0; row < 5; ++row) {
            const bool follows = row == 1 || std::find(c.followers.begin(), c.followers.end(),
                                                       row) != c.followers.end();
            EXPECT_EQ(profile->VexoEdit_delay[row].value(), follows ? 2e-6 : 0.0) << row;
            EXPECT_EQ(profile->VexoEdit_width[row].value(), follows ? 3e-6 : 1e-6) << row;
        }
    }
}

TEST_F(ProfileGates, PointCountIsTheTrueCountInSixtyFourBits) {
    open(kTwoPortExternal);
    form.VexoEdit_prf.setValue(1);  // a 1 s period keeps a 25 ms stop
    const struct {
        const char* start;
        const char* stop;
        const char* step;
        std::int64_t steps;
        const char* shown;
    } cases[] = {
        {"0", "10us", "1us", 10, "11"},
        {"0", "10us", "3us", 3, "4"},
        {"0", "1us", "0.4us", 2, "3"},  // 2.5 steps round to even
        {"0", "7us", "2us", 4, "5"},    // 3.5 steps round to even
        {"0", "25ms", "10ps", 2'500'000'000, "2500000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        enter("VexoEdit_step", c.step);
        enter("VexoEdit_start", c.start);
        enter("VexoEdit_stop", c.stop);
        EXPECT_EQ(profile->StepCount, c.steps);
        EXPECT_EQ(profile->lbl_NumPoints[1].caption, c.shown);
    }
}

// S21 on a two-port analyzer: test gate B (row 2), reference gate R1 (row 3).
TEST_F(ProfileGates, CouplingRaisesStartOnlyForAReferenceBelowTheTestGate) {
    const struct {
        const char* what;
        double refDelay;
        double start;
        double lower;
    } cases[] = {{"2 us below", 1e-6, 2e-6, 2e-6}, {"2 us above", 5e-6, 0.5e-6, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(kTwoPortExternal);
        ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);
        profile->VexoEdit_delay[2].setValue(3e-6);
        profile->VexoEdit_delay[3].setValue(c.refDelay);
        enter("VexoEdit_start", "0.5us");
        ASSERT_EQ(controls().setChecked("chk_coupled", true), std::nullopt);
        EXPECT_DOUBLE_EQ(profile->CoupleOffset, c.refDelay - 3e-6);
        EXPECT_DOUBLE_EQ(profile->VexoEdit_start.value(), c.start);
        EXPECT_DOUBLE_EQ(profile->VexoEdit_start.lower(), c.lower);
        // Unchecking lowers the limit again and keeps start; the offset stays.
        ASSERT_EQ(controls().setChecked("chk_coupled", false), std::nullopt);
        EXPECT_EQ(profile->VexoEdit_start.lower(), 0.0);
        EXPECT_DOUBLE_EQ(profile->VexoEdit_start.value(), c.start);
        EXPECT_DOUBLE_EQ(profile->CoupleOffset, c.refDelay - 3e-6);
    }
}

TEST_F(ProfileGates, AParameterChangeRunsTheCouplingRuleAgain) {
    open(kTwoPortExternal);
    ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);  // S21: R1 2 us above B
    profile->VexoEdit_delay[2].setValue(3e-6);
    profile->VexoEdit_delay[3].setValue(5e-6);
    profile->VexoEdit_delay[1].setValue(4e-6);
    profile->VexoEdit_delay[4].setValue(1e-6);
    ASSERT_EQ(controls().setChecked("chk_coupled", true), std::nullopt);
    EXPECT_EQ(profile->VexoEdit_start.lower(), 0.0);
    ASSERT_EQ(controls().select("cmb_param", 6), std::nullopt);  // S12: R2 3 us below A
    EXPECT_DOUBLE_EQ(profile->CoupleOffset, -3e-6);
    EXPECT_DOUBLE_EQ(profile->VexoEdit_start.value(), 3e-6);
    EXPECT_DOUBLE_EQ(profile->VexoEdit_start.lower(), 3e-6);
}

TEST_F(ProfileGates, ApplyRefusesAt90PercentAndChangesNothing) {
    openWithGates(kTwoPortExternal);  // 5 kHz: 90 % of the period is 180 us
    enter("VexoEdit_width(1)", "180us");
    ASSERT_EQ(controls().click("b_Apply"), std::nullopt);
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "The pulse width must be less than 90% of the pulse period (1/PRF)"});
    EXPECT_EQ(ui.kinds, std::vector<MessageKind>{MessageKind::Warning});
    EXPECT_EQ(form.VexoEdit_width[1].value(), 1e-6);
    EXPECT_FALSE(form.lastApply().has_value());
    EXPECT_TRUE(profile->b_Apply.enabled);
    EXPECT_FALSE(profile->b_meas.enabled);
    // Just below the limit goes through; a disabled source width still counts.
    enter("VexoEdit_width(1)", "179us");
    profile->VexoEdit_width[0].setValue(180e-6);
    profile->VexoEdit_width[0].setEnabled(false);
    ASSERT_EQ(controls().click("b_Apply"), std::nullopt);
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_FALSE(form.lastApply().has_value());
}

TEST_F(ProfileGates, ApplyCopiesToTheMainWindowAppliesAndSetsStartToTheOffset) {
    openWithGates(kTwoPortExternal);
    ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);
    enter("VexoEdit_delay(3)", "5us");  // R1 2 us above B
    enter("VexoEdit_delay(2)", "3us");
    enter("VexoEdit_width(1)", "2us");
    ASSERT_EQ(controls().setChecked("chk_coupled", true), std::nullopt);
    EXPECT_EQ(profile->VexoEdit_start.value(), 0.0);
    profile->VexoEdit_width[4].setEnabled(false);
    ASSERT_EQ(controls().click("b_Apply"), std::nullopt);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_TRUE(form.lastApply().has_value());
    EXPECT_EQ(form.lastApply()->failure, std::nullopt);
    EXPECT_EQ(form.VexoEdit_width[1].value(), 2e-6);
    EXPECT_EQ(form.VexoEdit_delay[2].value(), 3e-6);
    EXPECT_EQ(form.VexoEdit_delay[3].value(), 5e-6);
    const std::string duty =
        "Source Modulation :0.5%\nA IF Gate :1%\nB IF Gate :0.5%\nR1 IF Gate :0.5%\n";
    EXPECT_EQ(profile->lbl_DutyCycle.caption, duty);
    EXPECT_EQ(form.lbl_DutyCycle.caption, duty);
    EXPECT_TRUE(profile->b_meas.enabled);
    EXPECT_FALSE(profile->b_Apply.enabled);
    EXPECT_DOUBLE_EQ(profile->VexoEdit_start.value(), 2e-6);
    EXPECT_DOUBLE_EQ(profile->VexoEdit_start.lower(), 2e-6);
}

TEST_F(ProfileGates, ShowAndHideGatesResizeTheTrace) {
    open(kFourPortThreeSources);
    EXPECT_FALSE(profile->frm_gates.visible);
    EXPECT_EQ(controls().enterText("VexoEdit_width(1)", "2us"),
              "VexoEdit_width(1) is not shown (Modulation/Gates is hidden)");
    ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
    EXPECT_TRUE(profile->frm_gates.visible);
    EXPECT_EQ(profile->tr_PulseProfile.geometry.height, 1920);
    EXPECT_EQ(profile->b_Gates.caption, "Hide Gates");
    ASSERT_EQ(controls().click("b_Gates"), std::nullopt);
    EXPECT_FALSE(profile->frm_gates.visible);
    EXPECT_EQ(profile->tr_PulseProfile.geometry.height, 4335);
    EXPECT_EQ(profile->b_Gates.caption, "Show Gates");
}

}  // namespace
}  // namespace zp::test
