// The control kinds the profile window adds to the table (lists, option buttons, progress bar,
// plot area) and the window's designed table on two-port and four-port analyzers.

#include "forms/form_json.h"
#include "forms/json_writer.h"
#include "profile_fixture.h"

namespace zp::test {
namespace {

class ProfileControls : public ProfileTest {
  protected:
    std::string json(const std::string& name) {
        JsonWriter w;
        w.beginObject();
        writeControls(w, controls());
        w.endObject();
        const std::string& all = w.text();
        const std::size_t at = all.find("\"" + name + "\":");
        EXPECT_NE(at, std::string::npos) << name;
        // Compact: the separators' blanks go (no caption here holds ", " or ": ").
        std::string line = all.substr(at, all.find('\n', at) - at);
        for (const char* sep : {": ", ", "}) {
            for (std::size_t p = line.find(sep); p != std::string::npos; p = line.find(sep, p))
                line.erase(p + 1, 1);
        }
        return line;
    }
};

TEST_F(ProfileControls, ListSelectionRunsItsRuleWithinTheEnablingRule) {
    open(kTwoPortExternal);
    int changes = 0;
    profile->onChanged([&] { ++changes; });
    ASSERT_EQ(controls().select("cmb_param", 5), std::nullopt);  // S21
    EXPECT_EQ(profile->cmb_param.text(), "S21");
    EXPECT_FALSE(profile->cmb_SrcPort.enabled);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controls().select("cmb_SrcPort", 1), "cmb_SrcPort is disabled");
    EXPECT_EQ(controls().select("cmb_param", 8), "cmb_param has no entry 8 (entries 0 to 7)");
    EXPECT_EQ(controls().select("cmb_param", -1), "cmb_param has no entry -1 (entries 0 to 7)");
    EXPECT_EQ(controls().select("b_meas", 0), "Measure is no list");
    EXPECT_EQ(controls().click("cmb_param"), "cmb_param cannot be clicked");
    ASSERT_EQ(controls().select("cmb_param", 3), std::nullopt);  // R2: a receiver alone
    EXPECT_TRUE(profile->cmb_SrcPort.enabled);
    ASSERT_EQ(controls().select("cmb_SrcPort", 1), std::nullopt);
    EXPECT_EQ(profile->cmb_SrcPort.text(), "Source Port 2");
    EXPECT_EQ(changes, 3);
}

TEST_F(ProfileControls, OptionButtonsSelectExactlyOne) {
    open(kTwoPortExternal);
    EXPECT_TRUE(controls().checked("ob_format(0)"));
    ASSERT_EQ(controls().click("ob_format(2)"), std::nullopt);
    EXPECT_EQ(profile->currentFormat(), 2);
    EXPECT_FALSE(controls().checked("ob_format(0)"));
    EXPECT_TRUE(controls().checked("ob_format(2)"));
    EXPECT_EQ(controls().setChecked("ob_format(2)", false),
              "Phase cannot be cleared; select another option instead");
    ASSERT_EQ(controls().setChecked("ob_format(1)", true), std::nullopt);
    EXPECT_EQ(profile->currentFormat(), 1);
    profile->frm_format.enabled = false;
    EXPECT_EQ(controls().click("ob_format(0)"), "Log Mag is disabled (Data Format is disabled)");
    EXPECT_EQ(profile->currentFormat(), 1);
}

TEST_F(ProfileControls, NewKindsInJson) {
    open(kTwoPortExternal);
    EXPECT_EQ(json("cmb_SrcPort"),
              R"("cmb_SrcPort":{"caption":"","entries":["Source Port 1","Source Port 2"],)"
              R"("selected":0,"text":"Source Port 1","enabled":true,"visible":true,)"
              R"("left":1920,"top":300,"width":1560,"height":315},)");
    EXPECT_EQ(json("ob_format"),
              R"("ob_format":[{"caption":"Log Mag","selected":true,"enabled":true,)"
              R"("visible":true,"left":120,"top":220,"width":1000,"height":255},)"
              R"({"caption":"Lin Mag","selected":false,"enabled":true,"visible":true,)"
              R"("left":1200,"top":220,"width":1000,"height":255},{"caption":"Phase",)"
              R"("selected":false,"enabled":true,"visible":true,"left":2280,"top":220,)"
              R"("width":1000,"height":255}],)");
    profile->pgb_meas.value = 7;
    profile->pgb_meas.maximum = 40;
    EXPECT_EQ(json("pgb_meas"),
              R"("pgb_meas":{"caption":"","value":7,"maximum":40,"enabled":true,)"
              R"("visible":false,"left":120,"top":1710,"width":3360,"height":240},)");
    EXPECT_EQ(json("tr_PulseProfile"),
              R"("tr_PulseProfile":{"caption":"","enabled":true,"visible":true,"left":120,)"
              R"("top":120,"width":9000,"height":3975},)");
}

}  // namespace
}  // namespace zp::test
