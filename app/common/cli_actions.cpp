#include "cli_actions.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <sstream>
#include <utility>

#include "cli_dialog_actions.h"
#include "core/numeric.h"
#include "forms/config_pg_form.h"
#include "forms/main_form_json.h"
#include "forms/profile_form_json.h"
#include "instruments/apply/apply_types.h"
#include "instruments/instrument_error.h"
#include "storage/config_file.h"
#include "storage/profile_export.h"
#ifdef ZP_WITH_PLOT
#include "ui/plot_image.h"
#endif

namespace zp::app {
namespace {

// The words of `set` and `step` and the window control each one drives: the documented words stay
// while the window's names are its own.
enum class Takes { Value, RowValue, OnOff };

struct Word {
    const char* word;
    const char* control;
    Takes takes;
};

constexpr Word kWords[] = {
    {"prf", "VexoEdit_prf", Takes::Value},          {"pri", "VexoEdit_pri", Takes::Value},
    {"ifbw", "VexoEdit_IFBW", Takes::Value},        {"width", "VexoEdit_width", Takes::RowValue},
    {"delay", "VexoEdit_delay", Takes::RowValue},   {"fixedprf", "chk_FixedPRF", Takes::OnOff},
    {"converter", "m_ConverterMeas", Takes::OnOff}, {"nopg", "m_NoPG", Takes::OnOff},
    {"noswgating", "m_NoSWGating", Takes::OnOff},   {"pulsed", "chk_pulsed", Takes::OnOff},
};

const Word* findWord(const std::string& word) {
    for (const Word& w : kWords) {
        if (word == w.word) return &w;
    }
    return nullptr;
}

// "prf, pri, ..." for the words `set` (all) or `step` (fields only, rows named) take.
std::string wordList(bool fieldsOnly) {
    std::string list;
    for (const Word& w : kWords) {
        if (fieldsOnly && w.takes == Takes::OnOff) continue;
        list += (list.empty() ? "" : ", ") + std::string(w.word);
        if (fieldsOnly && w.takes == Takes::RowValue) list += " ROW";
    }
    return list;
}

// "prf|pri|ifbw|width ROW|delay ROW" or the toggles, for --help.
std::string helpWords(bool toggles) {
    std::string list;
    for (const Word& w : kWords) {
        if ((w.takes == Takes::OnOff) != toggles) continue;
        list += (list.empty() ? "" : "|") + std::string(w.word);
        if (w.takes == Takes::RowValue) list += " ROW";
    }
    return list;
}

// A field of the window as the words name it.
struct FieldRef {
    const Word* word;
    int row = -1;  // width and delay only
};

int parseRow(const std::string& action, const std::string& word) {
    int row = -1;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, row);
    if (ec != std::errc() || ptr != end || row < 0) {
        throw ActionError(action + ": row must be a whole number from 0, not '" + word + "'");
    }
    return row;
}

bool parseOnOff(const std::string& action, const std::string& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    throw ActionError(action + ": expected on or off, not '" + word + "'");
}

// Takes the row of a width or delay after the field's word.
FieldRef takeRow(WordCursor& words, const std::string& action, const Word& word) {
    FieldRef ref{&word, -1};
    if (word.takes == Takes::RowValue) {
        const std::string what = action + " " + word.word;
        ref.row = parseRow(what, words.next(what, "ROW"));
    }
    return ref;
}

// The control's name in the window, e.g. "VexoEdit_width(2)"; a row the window lacks is refused.
std::string controlName(const MainForm& form, const FieldRef& ref) {
    if (ref.row < 0) return ref.word->control;
    const int rows = form.controls().item(ref.word->control).rowCount();
    if (ref.row >= rows) {
        throw ActionError("row " + std::to_string(ref.row) + " does not exist (rows 0 to " +
                          std::to_string(rows - 1) + " on this analyzer)");
    }
    return ControlRegistry::rowName(ref.word->control, ref.row);
}

std::string words(const std::string& action, const FieldRef& ref, const std::string& last) {
    return action + " " + ref.word->word + (ref.row >= 0 ? " " + std::to_string(ref.row) : "") +
           " " + last;
}

// The value in the field's base unit, e.g. "12340 Hz" or "2e-06 sec".
std::string baseText(const EntryField& field) {
    std::string text = generalText(field.value());
    if (!field.units().empty() && field.units().front().name != ".") {
        text += ' ' + field.units().front().name;
    }
    return text;
}

void refuseIf(const std::optional<std::string>& reason) {
    if (reason) throw ActionError(*reason);
}

Action parseSet(WordCursor& cursor) {
    const std::string& what = cursor.next("set", "FIELD");
    if (cursor.atEnd()) throw ActionError("set " + what + ": missing value");
    const Word* word = findWord(what);
    if (word == nullptr) {
        throw ActionError("set: unknown field '" + what + "' (" + wordList(false) + ")");
    }
    Action a;
    if (word->takes == Takes::OnOff) {
        const std::string state = cursor.next("set " + what, "on|off");
        const bool on = parseOnOff("set " + what, state);
        a.words = "set " + what + " " + state;
        a.run = [control = std::string(word->control), on, echo = a.words](ActionContext& ctx) {
            refuseIf(ctx.form.controls().setChecked(control, on));
            return echo + " -> " + (on ? "on" : "off");
        };
        return a;
    }
    const FieldRef ref = takeRow(cursor, "set", *word);
    const std::string value = cursor.next("set " + what, "VALUE");
    a.words = words("set", ref, value);
    a.run = [ref, value, echo = a.words](ActionContext& ctx) {
        const std::string name = controlName(ctx.form, ref);
        refuseIf(ctx.form.controls().enterText(name, value));
        return echo + " -> " + baseText(ctx.form.controls().field(name));
    };
    return a;
}

Action parseStep(WordCursor& cursor) {
    if (cursor.atEnd()) throw ActionError("step: missing FIELD");
    const Word* word = findWord(cursor.peek());
    if (word == nullptr || word->takes == Takes::OnOff) {
        throw ActionError("step: unknown field '" + cursor.peek() + "' (" + wordList(true) + ")");
    }
    cursor.next("step", "FIELD");
    const FieldRef ref = takeRow(cursor, "step", *word);
    const std::string what = std::string("step ") + word->word;
    const std::string direction = cursor.next(what, "up|down");
    if (direction != "up" && direction != "down") {
        throw ActionError(what + ": expected up or down, not '" + direction + "'");
    }
    Action a;
    a.words = words("step", ref, direction);
    a.run = [ref, up = direction == "up", echo = a.words](ActionContext& ctx) {
        const std::string name = controlName(ctx.form, ref);
        refuseIf(ctx.form.controls().step(name, up ? 1 : -1));
        return echo + " -> " + baseText(ctx.form.controls().field(name));
    };
    return a;
}

// An action that takes no words of its own.
Action plainAction(std::string words, std::function<std::string(ActionContext&)> run) {
    Action a;
    a.words = std::move(words);
    a.run = std::move(run);
    return a;
}

Action parseCalculate(WordCursor&) {
    return plainAction("calculate", [](ActionContext& ctx) {
        refuseIf(ctx.form.controls().click("b_calculate"));
        return "calculate -> PRF " + baseText(ctx.form.VexoEdit_prf) + ", IF bandwidth " +
               baseText(ctx.form.VexoEdit_IFBW) +
               (isTrue(ctx.form.state().NeedsCalculation) ? " (not solved)" : "");
    });
}

// "SPulsedModeOn, generator rows programmed: 5": the procedure, and on the external path how many
// generator rows got through to their error check.
std::string applyEcho(const ApplyResult& result) {
    std::string echo = procedureName(result.procedure);
    if (result.procedure == ApplyProcedure::PulsedModeOn) {
        echo += ", generator rows programmed: " + std::to_string(result.generatorRows);
    } else if (result.procedure == ApplyProcedure::PulsedModeOff) {
        echo += ", generator rows switched off: " + std::to_string(result.generatorRows);
    }
    return echo;
}

Action parseApply(WordCursor&) {
    return plainAction("apply", [](ActionContext& ctx) {
        refuseIf(ctx.form.controls().click("b_apply"));
        // A failure has shown its message, which fails the action before this echo is printed.
        if (!ctx.form.lastApply()) throw ActionError("Apply did not run");
        return "apply -> " + applyEcho(*ctx.form.lastApply());
    });
}

Action parseShow(WordCursor&) {
    return plainAction("show", [](ActionContext& ctx) {
        ctx.out << mainFormJson(ctx.form) << '\n';
        return std::string();
    });
}

Action parseHelp(WordCursor&) {
    return plainAction("help", [](ActionContext& ctx) {
        refuseIf(ctx.form.controls().click("m_contents"));
        std::optional<HelpRequest> request = ctx.ui.takeHelpRequest();
        // Without a file the window has said why in a message, and that message is the failure.
        if (!request && ctx.ui.hasMessages()) return std::string();
        if (!request || request->file.empty()) {
            throw ActionError("the analyzer did not name a help file");
        }
        return "help -> " + request->file + " (topic " + std::to_string(request->topic) + ")";
    });
}

// "82 lines", and for an older file how many of the nine sections it held.
std::string fileEcho(const MainForm::FileReport& file) {
    std::string echo = std::to_string(file.lines) + " lines";
    if (file.sections < kConfigSectionCount) {
        echo += ", " + std::to_string(file.sections) + " of " +
                std::to_string(kConfigSectionCount) + " sections (the rest kept its values)";
    }
    return echo;
}

Action parseSave(WordCursor& cursor) {
    const std::string file = cursor.next("save", "FILE");
    return plainAction("save " + file, [file](ActionContext& ctx) {
        ctx.ui.setNextFile(file);
        refuseIf(ctx.form.controls().click("b_save"));
        if (const auto& saved = ctx.form.lastFile())
            return "save " + file + " -> " + fileEcho(*saved);
        // A failed write has shown its message, which is the failure.
        if (ctx.ui.hasMessages()) return std::string();
        throw ActionError("the existing file was kept (--yes overwrites it)");
    });
}

Action parseRecall(WordCursor& cursor) {
    const std::string file = cursor.next("recall", "FILE");
    Action a = plainAction("recall " + file, [file](ActionContext& ctx) {
        ctx.ui.setNextFile(file);
        refuseIf(ctx.form.controls().click("b_recall"));
        if (const auto& read = ctx.form.lastFile())
            return "recall " + file + " -> " + fileEcho(*read);
        std::string reason;
        for (const std::string& m : ctx.ui.takeMessages())
            reason += (reason.empty() ? "" : "; ") + m;
        throw ActionError(reason.empty() ? "the file was not recalled" : reason);
    });
    // Being told that the file's internal hardware was read as not used is no failure.
    a.messageFails = false;
    return a;
}

// ---- The profile window.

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
    return word != "step" || cursor.remaining() < 2 || findWord(cursor.peek(1)) == nullptr;
}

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
    if (!ctx.profile) {
        refuseIf(ctx.form.controls().refusal("b_PulseProfile"));
        auto profile = std::make_unique<ProfileForm>(ctx.form);
        profile->Form_Load();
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
        const auto it = std::find(names.begin(), names.end(), s.value);
        if (it == names.end()) {
            std::string list;
            for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
            throw ActionError("unknown parameter '" + s.value + "' (" + list + ")");
        }
        refuseIf(c.select("cmb_param", static_cast<int>(it - names.begin())));
    } else if (s.key == "srcport") {
        const long long port = std::stoll(s.value);  // checked when parsed
        const auto ports = static_cast<long long>(p.cmb_SrcPort.entries.size());
        if (port > ports) {
            throw ActionError("source port " + s.value + " does not exist (1 to " +
                              std::to_string(ports) + " on this analyzer)");
        }
        refuseIf(c.select("cmb_SrcPort", static_cast<int>(port - 1)));
    } else if (s.key == "fast") {
        refuseIf(c.setChecked("chk_Mode", s.value == "on"));
    } else if (s.key == "coupled") {
        refuseIf(c.setChecked("chk_coupled", s.value == "on"));
    } else {
        const std::string field = s.key == "cw" ? "VexoEdit_CWFreq" : "VexoEdit_" + s.key;
        refuseIf(c.enterText(field, s.value));
    }
}

// Clears the console's event hook when the action ends, however it ends.
struct EventHookGuard {
    ConsoleInteraction& ui;
    ~EventHookGuard() { ui.setEventHook({}); }
};

Action parseProfile(WordCursor& cursor) {
    std::vector<ProfileSetting> settings;
    long long repeat = 1;
    std::string words = "profile";
    while (atProfileKey(cursor)) {
        const std::string key = cursor.next("profile", "setting");
        const std::string value = cursor.next("profile " + key, "value");
        words += " " + key + " " + value;
        if (key == "repeat") {
            repeat = parseWhole("profile repeat", value, 0);
        } else if (key == "fast" || key == "coupled") {
            parseOnOff("profile " + key, value);
            settings.push_back({key, value});
        } else if (key == "srcport") {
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
        ctx.ui.setEventHook([&p, &pressed, repeat] {
            if (pressed || !p.sweepRunning() || p.completedSweeps() < repeat) return;
            pressed = true;
            p.controls().click("b_meas");
        });
        refuseIf(p.controls().click("b_meas"));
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
    if (file.size() <= png.size() || file.compare(file.size() - png.size(), png.size(), png) != 0)
        throw ActionError("plot: FILE must be a name ending in .png, not '" + file + "'");
    Action a = plainAction("plot " + file, [file](ActionContext& ctx) {
        if (!ctx.profile || ctx.profile->profileData().empty())
            throw ActionError("no profile has been measured (run the profile action first)");
#ifdef ZP_WITH_PLOT
        if (std::optional<std::string> error = ui::writePlotImage(ctx.profile->display(), file))
            throw ActionError(*error);
        return "plot -> " + file + ", " + std::to_string(ctx.profile->profileData().size()) +
               " points";
#else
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
        ctx.ui.setNextFile(file, static_cast<int>(*format));
        refuseIf(ctx.profile->controls().click("b_save"));
        std::vector<std::string> messages = ctx.ui.takeMessages();
        if (const auto& saved = ctx.profile->lastExport())
            return words + " -> " + std::to_string(saved->points) + " points";
        // A failed write has shown its message, which is the reason.
        std::string reason;
        for (const std::string& m : messages) reason += (reason.empty() ? "" : "; ") + m;
        throw ActionError(reason.empty() ? "the existing file was kept (--yes overwrites it)"
                                         : reason);
    });
    // A model that cannot be read is a warning: the file is still written.
    a.messageFails = false;
    a.onProfile = true;
    return a;
}

// ---- The pulse generator dialog.

// The table's columns as `pg ROW` names them, and the dialog control each one edits.
struct PgKey {
    const char* key;
    const char* control;
    bool check;  // a check box or option button: 0 or 1
};

constexpr PgKey kPgRowKeys[] = {
    {"GateOutput", "VexoEdit_GateOutput", false},
    {"GpibAddress", "VexoEdit_GateGPIB", false},
    {"Master", "op_master", true},
    {"Enabled", "chk_enabled", true},
    {"HighLevel", "VexoEdit_High", false},
    {"LowLevel", "VexoEdit_Low", false},
    {"Complement", "chk_compl", true},
    {"LoadImpedance", "VexoEdit_Imp", false},
    {"IntPGOutput", "VexoEdit_PGOutput", false},
};
constexpr PgKey kPgGlobalKeys[] = {
    {"UseInternalGates", "chk_IntGates", true},
    {"UseInternalPG", "chk_IntPG", true},
    {"UseInternalMod", "chk_IntMod", true},
};

struct PgEdit {
    const PgKey* key;
    std::string value;
};

std::string pgKeyList(std::span<const PgKey> keys) {
    std::string list;
    for (const PgKey& k : keys) list += (list.empty() ? "" : ", ") + std::string(k.key);
    return list;
}

// "row 2: GateOutput 1, GpibAddress 12, Master 0, ..." as the table now holds it.
std::string pgRowEcho(const PulsedModule& s, int row) {
    const PGRow r = s.SReadRow(row);
    return "row " + std::to_string(row) + ": GateOutput " + std::to_string(r.gateOutput) +
           ", GpibAddress " + std::to_string(r.gpibAddress) + ", Master " +
           std::to_string(r.master) + ", Enabled " + std::to_string(r.enabled) + ", HighLevel " +
           singleText(r.highLevel) + ", LowLevel " + singleText(r.lowLevel) + ", Complement " +
           std::to_string(r.complement) + ", LoadImpedance " + std::to_string(r.loadImpedance) +
           ", IntPGOutput " + std::to_string(r.intPGOutput);
}

Action parsePg(WordCursor& cursor) {
    std::string words = "pg";
    int row = -1;
    if (!cursor.atEnd() && cursor.peek().find('=') == std::string::npos) {
        row = parseRow("pg", cursor.next("pg", "ROW"));
        words += " " + std::to_string(row);
    }
    const std::span<const PgKey> keys =
        row >= 0 ? std::span<const PgKey>(kPgRowKeys) : std::span<const PgKey>(kPgGlobalKeys);
    const std::string list = pgKeyList(keys);
    std::vector<PgEdit> edits;
    while (!cursor.atEnd() && cursor.peek().find('=') != std::string::npos) {
        const std::string word = cursor.next(words, "KEY=VALUE");
        const std::string key = word.substr(0, word.find('='));
        const std::string value = word.substr(word.find('=') + 1);
        const auto k =
            std::find_if(keys.begin(), keys.end(), [&](const PgKey& p) { return key == p.key; });
        if (k == keys.end())
            throw ActionError(words + ": unknown key '" + key + "' (" + list + ")");
        if (k->check && value != "0" && value != "1")
            throw ActionError(words + " " + key + ": expected 0 or 1, not '" + value + "'");
        edits.push_back({&*k, value});
        words += " " + word;
    }
    if (edits.empty()) throw ActionError(words + ": missing KEY=VALUE (" + list + ")");
    return plainAction(words, [row, edits, words](ActionContext& ctx) {
        refuseIf(ctx.form.controls().refusal("m_ConfigPG"));
        ConfigPGForm dialog(ctx.form);
        dialog.Form_Load();
        ControlRegistry& c = dialog.controls();
        if (row >= dialog.rowCount())
            throw ActionError("row " + std::to_string(row) + " does not exist (rows 0 to " +
                              std::to_string(dialog.rowCount() - 1) + " on this analyzer)");
        for (const PgEdit& e : edits) {
            const std::string name =
                row >= 0 ? ControlRegistry::rowName(e.key->control, row) : e.key->control;
            refuseIf(e.key->check ? c.setChecked(name, e.value == "1")
                                  : c.enterText(name, e.value));
        }
        refuseIf(c.click("b_OKButton"));
        if (!dialog.committed()) return std::string();  // its message is the failure
        const PulsedModule& s = ctx.form.state();
        return words + " -> " +
               (row >= 0 ? pgRowEcho(s, row)
                         : "UseInternalGates " + std::to_string(s.UseInternalGates) +
                               ", UseInternalPG " + std::to_string(s.UseInternalPG) +
                               ", UseInternalMod " + std::to_string(s.UseInternalMod));
    });
}

}  // namespace

void closeProfile(ActionContext& ctx) {
    if (!ctx.profile) return;
    std::unique_ptr<ProfileForm> profile = std::move(ctx.profile);
    profile->Form_Unload();
}

const std::string& WordCursor::next(const std::string& action, const std::string& what) {
    if (atEnd()) throw ActionError(action + ": missing " + what);
    return words_[pos_++];
}

const std::vector<ActionKind>& actionTable() {
    static const std::vector<ActionKind> kTable = {
        {"set", "set FIELD [ROW] VALUE | set TOGGLE on|off", parseSet,
         "type VALUE into a field, or set a toggle\nFIELD: " + helpWords(false) +
             "\nTOGGLE: " + helpWords(true) + "\nVALUE: a number with a unit, e.g. 10k, 200us"},
        {"step", "step FIELD [ROW] up|down", parseStep,
         "one step of the field, as the arrow keys do"},
        {"calculate", "calculate", parseCalculate, "solve the timing"},
        {"apply", "apply", parseApply, "put the setup onto the instruments (or off)"},
        {"show", "show", parseShow, "print the main window state as JSON"},
        {"help", "help", parseHelp, "print the help file the analyzer reports"},
        {"save", "save FILE", parseSave, "save the setup to a configuration file"},
        {"recall", "recall FILE", parseRecall, "recall the setup from a configuration file"},
        {"profile",
         "profile [param NAME] [srcport N] [cw FREQ] [start T] [stop T] [step T] "
         "[fast on|off] [coupled on|off] [repeat N]",
         parseProfile,
         "open the profile window, set it up, measure\n"
         "repeat N: press Stop after N sweeps (default 1)"},
        {"show-profile", "show-profile", parseShowProfile,
         "print the profile window state as JSON"},
        {"export", "export s1p|prn|cti FILE", parseExport,
         "save the measured profile as a data file"},
        {"plot", "plot FILE.png", parsePlot, "draw the measured profile into a PNG file"},
        {"pg", "pg [ROW] KEY=VALUE...", parsePg,
         "edit the pulse generator dialog and press OK\nKEY with ROW: a table column, e.g. "
         "HighLevel\nKEY alone: UseInternalGates, UseInternalPG or\nUseInternalMod"},
        {"gains", "gains NAME=CODE...", parseGains,
         "set receiver gains and press OK\nCODE: 0-3 or low|medium|high|auto"},
        {"summary", "summary", parseSummary, "print the pulse configuration summary"},
        {"about", "about", parseAbout, "print the About box's title and version"},
    };
    return kTable;
}

std::vector<Action> parseActions(const std::vector<std::string>& words) {
    std::vector<Action> actions;
    WordCursor cursor(words);
    while (!cursor.atEnd()) {
        const std::string& name = cursor.next("", "action");
        const ActionKind* kind = nullptr;
        for (const ActionKind& k : actionTable()) {
            if (k.name == name) kind = &k;
        }
        if (kind == nullptr) {
            std::string known;
            for (const ActionKind& k : actionTable()) known += (known.empty() ? "" : ", ") + k.name;
            throw ActionError("unknown action '" + name + "' (actions: " + known + ")");
        }
        actions.push_back(kind->parse(cursor));
    }
    return actions;
}

int runActions(const std::vector<Action>& actions, ActionContext& ctx, std::ostream& err) {
    // The profile window goes when the run ends, however it ends.
    struct CloseAtEnd {
        ActionContext& ctx;
        ~CloseAtEnd() { closeProfile(ctx); }
    } closeAtEnd{ctx};
    int status = 0;
    for (const Action& action : actions) {
        std::string failure;
        std::string echo;
        ctx.ui.takeMessages();
        try {
            if (!action.onProfile) closeProfile(ctx);
            echo = action.run(ctx);
        } catch (const InstrumentError& e) {
            failure = "analyzer error: " + e.description();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        std::vector<std::string> messages = ctx.ui.takeMessages();
        if (failure.empty() && action.messageFails && !messages.empty()) {
            for (const std::string& m : messages) failure += (failure.empty() ? "" : "; ") + m;
        }
        if (failure.empty() && !echo.empty()) ctx.out << echo << '\n';
        bool lost = false;
        if (failure.empty()) {
            failure = lostOutput(ctx);
            lost = !failure.empty();
        }
        if (!failure.empty()) {
            ctx.out.flush();
            err << "zentra-pulse-cli: " << action.words << ": "
                << ConsoleInteraction::oneLine(failure) << '\n';
            status = 1;
            // Lost output would stay lost for every later action.
            if (!ctx.keepGoing || lost) return status;
        }
    }
    return status;
}

std::string lostOutput(ActionContext& ctx) {
    // Flushed action by action, so a script reading along sees each echo as it happens.
    if (!ctx.out.flush()) return "cannot write the output";
    if (ctx.trace != nullptr && ctx.trace->fileFailed()) return "cannot write the I/O trace file";
    return {};
}

}  // namespace zp::app
