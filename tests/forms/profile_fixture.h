#pragma once
// A profile window opened from a loaded main window on the simulated bench.

#include <memory>
#include <string_view>

#include "form_fixture.h"
#include "forms/profile_form.h"

namespace zp::test {

class ProfileTest : public FormTest {
  protected:
    std::unique_ptr<ProfileForm> profile;

    // Loads the main window on `model`, then opens the profile window.
    void open(std::string_view model) {
        load(model);
        reopen();
    }
    // Opens the profile window again on the same main window.
    void reopen() {
        profile = std::make_unique<ProfileForm>(form);
        profile->Form_Load();
    }
    // 0 to 1 us by 100 ns: 11 points.
    void openSmall(std::string_view model) {
        open(model);
        enter("VexoEdit_stop", "1us");
        enter("VexoEdit_step", "100ns");
    }
    ControlRegistry& controls() { return profile->controls(); }
    // A typed text and a pressed button or option, each accepted.
    void enter(const std::string& name, const std::string& text) {
        ASSERT_EQ(controls().enterText(name, text), std::nullopt) << name << " " << text;
    }
    void click(const std::string& name) { ASSERT_EQ(controls().click(name), std::nullopt) << name; }
};

}  // namespace zp::test
