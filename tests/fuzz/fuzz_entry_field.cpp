// Typed entry-field text on every unit list. The first byte picks the field (the main window's
// ranges plus a level, a load and a plain address field); the rest is what the user typed.

#include <cmath>
#include <string>

#include "core/entry_field.h"
#include "fuzz_check.h"

using namespace zp;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const EntryField kinds[] = {{"prf", 5000, 0.001, 165e6, 3, units::kHertz},
                                       {"ifbw", 500, 1, 10000, 0, units::kHertz},
                                       {"width", 2e-4, 3.4e-9, 1e18, 3, units::kSeconds},
                                       {"delay", 0, 0, 1, 3, units::kSeconds},
                                       {"level", 5, -10, 10, 3, units::kVolts},
                                       {"load", 50, 0.3, 1e6, 1, units::kOhms},
                                       {"address", 11, 0, 30, 0, units::kPlain}};
    EntryField field = kinds[data[0] % std::size(kinds)];
    const std::string_view typed = fuzz::text(data + 1, size - 1);
    int notified = 0;
    field.onValueChanged([&] { ++notified; });
    const auto inRange = [&](double v) { return v >= field.lower() && v <= field.upper(); };

    const auto parsed = field.parse(typed);
    require(!parsed.value == !parsed.error.empty(), "a value or a reason, not both", typed);
    if (parsed.value) require(std::isfinite(*parsed.value), "a finite value", typed);

    const double before = field.value();
    if (const auto refused = field.enterText(typed)) {
        require(!refused->empty(), "a refusal with its reason", typed);
        require(field.value() == before && notified == 0, "a refusal that changes nothing", typed);
        require(!parsed.value || !inRange(*parsed.value), "a value in range is taken", typed);
    } else {
        require(parsed.value && field.value() == *parsed.value && notified == 1,
                "the parsed value stored with one notification", typed);
        require(inRange(field.value()), "a value in range", typed);
    }

    // The field's own display text reads back as its value, to the six digits it shows.
    const std::string shown = field.displayText();
    const auto again = field.parse(shown);
    require(again.value.has_value(), "the display text parses", shown);
    const double v = field.value();
    require(std::fabs(*again.value - v) <= 1e-5 * std::fabs(v), "the display text reads back",
            shown);
    for (const int direction : {+1, -1}) {
        field.step(direction);
        require(inRange(field.value()), "a step stays in range", typed);
    }
    return 0;
}
