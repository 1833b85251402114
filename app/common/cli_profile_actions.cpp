/*
 * Parses and runs the actions on the profile window. The window lives in ctx.profile: openProfile
 * loads it on first need, after checking the main window's button, and later profile actions reuse
 * it, so show-profile, plot and export see the last measured profile. profile applies its settings
 * through the window's controls, starts the measurement and uses the console's event hook to press
 * Stop once enough sweeps are done. plot and export refuse when nothing has been measured.
 */
#include "cli_profile_actions.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/profile_form_json.h"
#include "storage/profile_export.h"
#ifdef ZP_WITH_PLOT
#include "ui/plot_image.h"
#endif

namespace zp::app {
namespace {

// The words of `profile`, in the order they may be given.
constexpr const char* kProfileKeys[] = {"param",   "stop", "start",   "step",  "cw",
                                        "srcport", "fast", "coupled", "repeat"};

// True when the next words are one of profile's own: `step` followed by a field word is the step
// action instead.
bool atProfileKey(const WordCursor& cursor) {
    if (cursor.atEnd()) return false;
    const std::string& word = cursor.peek();
    bool known = false;
    for (const char* key : kProfileKeys) known = known || word == key;
    if (!known) return false;
    // "step" stays profile's own unless a field word follows it: "step 1e6" is taken here, "step
    // width 5" is left for the step action. A trailing "step" is taken here, and next() then
    // reports the missing value.
    return word != "step" || cursor.remaining() < 2 || !isFieldWord(cursor.peek(1));
}

// from_chars rejects a leading '+' or blank and out-of-range numbers, and the ptr check rejects
// trailing text such as "3x"; anything below `lowest` is refused too.
long long parseWhole(const std::string& what, const std::string& word, long long lowest) {
    long long n = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, n);
    if (ec != std::errc() || ptr != end || n < lowest) {
        throw ActionError(what + ": expected a whole number from " + std::to_string(lowest) +
                          ", not '" + word + "'");
    }
    return n;
}

ProfileForm& openProfile(ActionContext& ctx) {
    // The window is loaded once; the button's refusal is checked before it is built.
    if (!ctx.profile) {
        refuseIf(ctx.form.controls().refusal("b_PulseProfile"));
        auto profile = std::make_unique<ProfileForm>(ctx.form);
        profile->Form_Load();
        // The window is stored only after Form_Load returns, so a load that throws leaves
        // ctx.profile empty.
        ctx.profile = std::move(profile);
    }
    return *ctx.profile;
}

struct ProfileSetting {
    std::string key;
    std::string value;
};

// One setting of the profile window through its controls, so that the window's rules run.
void applySetting(ProfileForm& p, const ProfileSetting& s) {
    ControlRegistry& c = p.controls();
    if (s.key == "param") {
        const std::vector<std::string>& names = p.cmb_param.entries;
        // Parameter names match exactly, letter case included.
        const auto it = std::find(names.begin(), names.end(), s.value);
        if (it == names.end()) {
            std::string list;
            for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
            throw ActionError("unknown parameter '" + s.value + "' (" + list + ")");
        }
        refuseIf(c.select("cmb_param", static_cast<int>(it - names.begin())));
    } else if (s.key == "srcport") {
        // The value was produced by to_string from a number of at least 1, so stoll reads it back.
        const long long port = std::stoll(s.value);  // checked when parsed
        const auto ports = static_cast<long long>(p.cmb_SrcPort.entries.size());
        // The upper bound is known only from the window's port list; port 1 is entry 0.
        if (port > ports) {
            throw ActionError("source port " + s.value + " does not exist (1 to " +
                              std::to_string(ports) + " on this analyzer)");
        }
        refuseIf(c.select("cmb_SrcPort", static_cast<int>(port - 1)));
    } else if (s.key == "fast") {
        // The value is "on" or "off", checked when parsed.
        refuseIf(c.setChecked("chk_Mode", s.value == "on"));
    } else if (s.key == "coupled") {
        refuseIf(c.setChecked("chk_coupled", s.value == "on"));
    } else {
        // Each remaining key names an edit field: cw maps to VexoEdit_CWFreq, and stop, start and
        // step to "VexoEdit_" plus the key, e.g. "VexoEdit_start".
        const std::string field = s.key == "cw" ? "VexoEdit_CWFreq" : "VexoEdit_" + s.key;
        refuseIf(c.enterText(field, s.value));
    }
}

// Clears the console's event hook when the action ends, however it ends.
struct EventHookGuard {
    ConsoleInteraction& ui;
    // The hook captures references to the action's locals, so it must be cleared before they go.
    ~EventHookGuard() { ui.setEventHook({}); }
};

}  // namespace

Action parseProfile(WordCursor& cursor) {
    std::vector<ProfileSetting> settings;
    long long repeat = 1;
    std::string words = "profile";
    // Keys may come in any order and more than once; settings are applied in order, so a later
    // value wins.
    while (atProfileKey(cursor)) {
        const std::string key = cursor.next("profile", "setting");
        // Values are stored as given unless checked below; the window's own controls check the
        // rest when applied.
        const std::string value = cursor.next("profile " + key, "value");
        words += " " + key + " " + value;
        if (key == "repeat") {
            // With repeat 0 the sweep-count test never holds back, so Stop is pressed at the first
            // event of a running sweep.
            repeat = parseWhole("profile repeat", value, 0);
        } else if (key == "fast" || key == "coupled") {
            parseOnOff("profile " + key, value);
            settings.push_back({key, value});
        } else if (key == "srcport") {
            // The port is stored normalised, so "02" becomes "2".
            settings.push_back({key, std::to_string(parseWhole("profile srcport", value, 1))});
        } else {
            settings.push_back({key, value});
        }
    }
    Action a = plainAction(words, [settings, repeat, words](ActionContext& ctx) {
        ProfileForm& p = openProfile(ctx);
        for (const ProfileSetting& s : settings) applySetting(p, s);
        // Stop is pressed from the event loop once enough sweeps are complete, as a person would.
        bool pressed = false;
        EventHookGuard guard{ctx.ui};
        // The hook runs on each processEvents call while the sweep yields. Example: with repeat 3,
        // Stop is clicked at the first event after completedSweeps reaches 3; `pressed` keeps it
        // to one click.
        ctx.ui.setEventHook([&p, &pressed, repeat] {
            if (pressed || !p.sweepRunning() || p.completedSweeps() < repeat) return;
            pressed = true;
            p.controls().click("b_meas");
        });
        // The click that starts the measurement; the checks after it read what the measurement
        // left.
        refuseIf(p.controls().click("b_meas"));
        // A message means the measurement failed; the empty echo leaves the run to report that
        // message, since messageFails stays true.
        if (ctx.ui.hasMessages()) return std::string();  // the failure
        if (p.profileData().empty()) throw ActionError("the sweep ended without data");
        return words + " -> " + p.measuredParam() + ", " + std::to_string(p.profileData().size()) +
               " points, sweeps: " + std::to_string(p.completedSweeps());
    });
    a.onProfile = true;
    return a;
}

Action parseShowProfile(WordCursor&) {
    Action a = plainAction("show-profile", [](ActionContext& ctx) {
        // openProfile loads the window when no profile action came before, so show-profile also
        // works on its own.
        ctx.out << profileFormJson(openProfile(ctx)) << '\n';
        return std::string();
    });
    a.onProfile = true;
    return a;
}

// The profile plot as the window draws it, into a PNG file; needs a measured profile.
Action parsePlot(WordCursor& cursor) {
    const std::string file = cursor.next("plot", "FILE.png");
    const std::string png = ".png";
    // At least one character must come before ".png", and the ending is case sensitive: "a.PNG" is
    // refused.
    if (file.size() <= png.size() || file.compare(file.size() - png.size(), png.size(), png) != 0)
        throw ActionError("plot: FILE must be a name ending in .png, not '" + file + "'");
    Action a = plainAction("plot " + file, [file](ActionContext& ctx) {
        // Unlike show-profile, this does not open the window: it needs data from an earlier
        // profile action.
        if (!ctx.profile || ctx.profile->profileData().empty())
            throw ActionError("no profile has been measured (run the profile action first)");
#ifdef ZP_WITH_PLOT
        if (std::optional<std::string> error = ui::writePlotImage(ctx.profile->display(), file))
            throw ActionError(*error);
        return "plot -> " + file + ", " + std::to_string(ctx.profile->profileData().size()) +
               " points";
#else
        // Without ZP_WITH_PLOT the action parses but always fails when run.
        throw ActionError("this build has no plot: it was built without the Qt front end");
#endif
    });
    a.onProfile = true;
    return a;
}

Action parseExport(WordCursor& cursor) {
    const std::string name = cursor.next("export", "FORMAT");
    const std::optional<ExportFormat> format = exportFormatOfName(name);
    if (!format) throw ActionError("export: FORMAT must be s1p, prn or cti, not '" + name + "'");
    const std::string file = cursor.next("export " + name, "FILE");
    const std::string words = "export " + name + " " + file;
    Action a = plainAction(words, [words, file, format](ActionContext& ctx) {
        if (!ctx.profile || ctx.profile->profileData().empty())
            throw ActionError("no profile has been measured (run the profile action first)");
        // The save dialog will answer with this file and, as its filter entry, the format's enum
        // value.
        ctx.ui.setNextFile(file, static_cast<int>(*format));
        refuseIf(ctx.profile->controls().click("b_save"));
        // The messages are taken here, so with messageFails false they do not fail the action.
        std::vector<std::string> messages = ctx.ui.takeMessages();
        // lastExport is read to tell whether a file was written.
        if (const auto& saved = ctx.profile->lastExport())
            return words + " -> " + std::to_string(saved->points) + " points";
        // A failed write has shown its message, which is the reason.
        std::string reason;
        for (const std::string& m : messages) reason += (reason.empty() ? "" : "; ") + m;
        // No export and no message means the overwrite question was answered no.
        throw ActionError(reason.empty() ? "the existing file was kept (--yes overwrites it)"
                                         : reason);
    });
    // A model that cannot be read is a warning: the file is still written.
    a.messageFails = false;
    a.onProfile = true;
    return a;
}

}  // namespace zp::app
