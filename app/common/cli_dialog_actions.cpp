/*
 * Parses and runs the gains, summary and about actions. Each parse function turns its words into
 * an Action whose run lambda opens the dialog on the main window's model, drives its controls as a
 * person would, and returns an echo line. gains checks the form of every NAME=CODE when parsing
 * but matches names to frames only when running, because the frames come from the connected
 * analyzer. A refusal by the menu item or by a control becomes an ActionError.
 */
#include "cli_dialog_actions.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "forms/about_form.h"
#include "forms/pulse_config_form.h"
#include "forms/rx_gains_form.h"

namespace zp::app {
namespace {

// Indexed by gain code, so the caption at index N is the option for code N.
constexpr const char* kGainWords[] = {"Low", "Medium", "High", "Auto"};

// A gain code as its number 0 to 3 or its option's caption, in any letter case.
std::optional<int> gainCode(const std::string& word) {
    // Example: "2", "high" and "HIGH" all give 2; "5" and "Max" give nothing.
    for (int code = 0; code < 4; ++code) {
        if (word == std::to_string(code) || equalsIgnoringCase(word, kGainWords[code])) return code;
    }
    return std::nullopt;
}

std::string gainWord(int code) {
    // A code outside 0 to 3, such as the -1 the echo uses when the model holds no gain for a
    // frame, prints as its number.
    return code >= 0 && code < 4 ? kGainWords[code] : std::to_string(code);
}

struct GainSetting {
    std::string name;
    int code = 0;
};

// The receiver a frame stands for: "R1" of "R1 Receiver Gain".
std::string frameReceiver(const Control& frame) {
    // A caption without a blank makes find return npos, so the whole caption is the name.
    return frame.caption.substr(0, frame.caption.find(' '));
}

// The frame index of a receiver name on this analyzer, by its frame caption or its receiver
// name; throws with the names there are.
int findFrame(const RxGainsForm& form, const PulsedModule& state, const std::string& name) {
    // The shown names are collected while frames are passed, so the error can list all of them.
    std::string names;
    for (int k = 0; k < form.editedFrames(); ++k) {
        const std::string shown = frameReceiver(form.frm_Gain[static_cast<std::size_t>(k)]);
        const auto i = static_cast<std::size_t>(k);
        // The model's receiver name at the same index also matches, but only when the model holds
        // that many names.
        const bool stateName =
            i < state.ReceiverNames.size() && equalsIgnoringCase(name, state.ReceiverNames[i]);
        // The first frame that matches wins.
        if (equalsIgnoringCase(name, shown) || stateName) return k;
        names += (names.empty() ? "" : ", ") + shown;
    }
    throw ActionError("unknown receiver '" + name + "' (" + names + " on this analyzer)");
}

}  // namespace

Action parseGains(WordCursor& cursor) {
    std::vector<GainSetting> settings;
    std::string words = "gains";
    const auto refuse = [](const std::string& word) {
        return ActionError(
            "gains: expected NAME=CODE with CODE 0 to 3 or Low, Medium, High, Auto, "
            "not '" +
            word + "'");
    };
    // Words are taken while they contain '='; the first word without one ends this action and is
    // left for the next.
    while (!cursor.atEnd() && cursor.peek().find('=') != std::string::npos) {
        const std::string& word = cursor.next("gains", "NAME=CODE");
        const auto eq = word.find('=');
        const std::optional<int> code = gainCode(word.substr(eq + 1));
        // eq == 0 is an empty name such as "=2"; a bad code such as "R1=9" is refused the same
        // way.
        if (eq == 0 || !code) throw refuse(word);
        settings.push_back({word.substr(0, eq), *code});
        words += " " + word;
    }
    // At least one setting is needed; when a word follows, it is named as the one that does not
    // fit.
    if (settings.empty()) {
        if (cursor.atEnd()) throw ActionError("gains: missing NAME=CODE");
        throw refuse(cursor.peek());
    }
    Action a;
    a.words = words;
    a.run = [settings, words](ActionContext& ctx) {
        // A refused menu item ends the action before the dialog is built.
        if (auto why = ctx.form.controls().refusal("m_ConfigRx")) throw ActionError(*why);
        PulsedModule& state = ctx.form.state();
        RxGainsForm gains(state, ctx.form.bench(), ctx.ui);
        gains.Form_Load();
        // Settings are clicked in the order given, so a receiver named twice ends with its later
        // code.
        for (const GainSetting& s : settings) {
            // An unknown name throws here, before OK is pressed.
            const int frame = findFrame(gains, state, s.name);
            // Each frame's options are rows of "ob_GainN" with N from 1; the code picks the row.
            // Example: frame 0 with code 2 clicks row 2 of "ob_Gain1".
            const std::string option =
                ControlRegistry::rowName("ob_Gain" + std::to_string(frame + 1), s.code);
            if (auto why = gains.controls().click(option)) throw ActionError(*why);
        }
        if (auto why = gains.controls().click("b_OKButton")) throw ActionError(*why);
        // The echo reads every edited frame's gain back from the model after OK, so it shows what
        // was stored, not only the frames named.
        std::string echo = words + " ->";
        for (int k = 0; k < gains.editedFrames(); ++k) {
            const auto i = static_cast<std::size_t>(k);
            echo += " " + frameReceiver(gains.frm_Gain[i]) + "=" +
                    gainWord(i < state.ReceiverGains.size() ? state.ReceiverGains[i] : -1);
        }
        return echo;
    };
    return a;
}

Action parseSummary(WordCursor&) {
    Action a;
    a.words = "summary";
    a.run = [](ActionContext& ctx) {
        if (auto why = ctx.form.controls().refusal("m_PulseConfig")) throw ActionError(*why);
        PulseConfigForm summary(ctx.form.bench(), ctx.ui);
        summary.Form_Load();
        // The caption is read before the failure check because on a failed read it holds the
        // reason.
        std::string text = summary.lbl_PulseConfig.caption;
        if (summary.readFailed()) throw ActionError(text);
        // Carriage returns are dropped so line breaks print as plain newlines; the text is written
        // directly, so the echo is empty.
        std::erase(text, '\r');
        ctx.out << text;
        return std::string();
    };
    return a;
}

Action parseAbout(WordCursor&) {
    Action a;
    a.words = "about";
    a.run = [](ActionContext& ctx) {
        AboutForm about(ctx.ui);
        about.Form_Load();
        // Two lines: the title, then the version.
        return about.lbl_title.caption + "\n" + about.lbl_version.caption;
    };
    return a;
}

}  // namespace zp::app
