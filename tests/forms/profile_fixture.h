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
    ControlRegistry& controls() { return profile->controls(); }
};

}  // namespace zp::test
