// The control kinds the profile window adds to the table: a list selection runs its rule within
// the enabling rule, option buttons select exactly one. Each operation is noted before what it
// left.

#include "profile_fixture.h"

namespace zp::test {
namespace {

using ProfileControls = ProfileTest;

TEST_F(ProfileControls, ListsAndOptionButtons) {
    Golden g(__FILE__);
    open(kTwoPortExternal);
    int changes = 0;
    profile->onChanged([&] { ++changes; });
    const auto state = [&] {
        g(profile->cmb_param.text(), profile->cmb_SrcPort.enabled, profile->cmb_SrcPort.text(),
          changes, profile->currentFormat(), controls().checked("ob_format(0)"),
          controls().checked("ob_format(2)"));
    };
    g(controls().select("cmb_param", 5));  // S21
    state();
    for (const auto& [name, entry] : {std::pair{"cmb_SrcPort", 1},
                                      {"cmb_param", 8},
                                      {"cmb_param", -1},
                                      {"b_meas", 0},
                                      {"cmb_param", 3},
                                      {"cmb_SrcPort", 1}})
        g(controls().select(name, entry));  // cmb_param 3 is R2: a receiver alone
    g(controls().click("cmb_param"));
    state();
    g(controls().click("ob_format(2)"));
    state();
    g(controls().setChecked("ob_format(2)", false));
    g(controls().setChecked("ob_format(1)", true));
    profile->frm_format.enabled = false;
    g(controls().click("ob_format(0)"));
    state();
}

}  // namespace
}  // namespace zp::test
