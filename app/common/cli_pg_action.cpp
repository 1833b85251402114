/*
 * Parses and runs the pg action on the pulse generator dialog. With a row number the keys name
 * cells of that row; without one they name the three global check boxes. Parsing checks the keys
 * and check-box values; running opens the dialog, checks the row against the analyzer's row count,
 * types or ticks each value into its control, presses OK and echoes the model's state afterwards.
 */
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "cli_dialog_actions.h"
#include "core/numeric.h"
#include "forms/config_pg_form.h"

namespace zp::app {
namespace {

// The table's columns as `pg ROW` names them, and the dialog control each one edits.
struct PgKey {
    const char* key;
    const char* control;
    bool check;  // a check box or option button: 0 or 1
};

// Keys taken after a row number; their controls are per row, named through
// ControlRegistry::rowName.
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
// Keys taken when no row is given; their controls exist once.
constexpr PgKey kPgGlobalKeys[] = {
    {"UseInternalGates", "chk_IntGates", true},
    {"UseInternalPG", "chk_IntPG", true},
    {"UseInternalMod", "chk_IntMod", true},
};

struct PgEdit {
    // Points into the static key tables, so it stays valid inside the stored Action.
    const PgKey* key;
    std::string value;
};

std::string pgKeyList(std::span<const PgKey> keys) {
    std::string list;
    // Keys in table order, comma separated, for error messages.
    for (const PgKey& k : keys) list += (list.empty() ? "" : ", ") + std::string(k.key);
    return list;
}

// "row 2: GateOutput 1, GpibAddress 12, Master 0, ..." as the table now holds it.
std::string pgRowEcho(const PulsedModule& s, int row) {
    // Reads the row back from the model; the two levels print through singleText, the other cells
    // as integers.
    const PGRow r = s.SReadRow(row);
    return "row " + std::to_string(row) + ": GateOutput " + std::to_string(r.gateOutput) +
           ", GpibAddress " + std::to_string(r.gpibAddress) + ", Master " +
           std::to_string(r.master) + ", Enabled " + std::to_string(r.enabled) + ", HighLevel " +
           singleText(r.highLevel) + ", LowLevel " + singleText(r.lowLevel) + ", Complement " +
           std::to_string(r.complement) + ", LoadImpedance " + std::to_string(r.loadImpedance) +
           ", IntPGOutput " + std::to_string(r.intPGOutput);
}

}  // namespace

Action parsePg(WordCursor& cursor) {
    std::string words = "pg";
    int row = -1;
    // The first word is a row only when it has no '='. "pg GateOutput=1" has no row, so GateOutput
    // is looked up among the global keys and refused.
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
        // The split is at the first '=', so the value may itself contain '='; an empty key as in
        // "=1" matches nothing and is refused.
        const std::string key = word.substr(0, word.find('='));
        const std::string value = word.substr(word.find('=') + 1);
        const auto k =
            std::find_if(keys.begin(), keys.end(), [&](const PgKey& p) { return key == p.key; });
        if (k == keys.end())
            throw ActionError(words + ": unknown key '" + key + "' (" + list + ")");
        // Check-box keys take exactly "0" or "1"; values for other keys are left for their
        // controls to accept or refuse.
        if (k->check && value != "0" && value != "1")
            throw ActionError(words + " " + key + ": expected 0 or 1, not '" + value + "'");
        edits.push_back({&*k, value});
        words += " " + word;
    }
    // A pg with no KEY=VALUE is refused, listing the keys valid for that form.
    if (edits.empty()) throw ActionError(words + ": missing KEY=VALUE (" + list + ")");
    return plainAction(words, [row, edits, words](ActionContext& ctx) {
        refuseIf(ctx.form.controls().refusal("m_ConfigPG"));
        ConfigPGForm dialog(ctx.form);
        dialog.Form_Load();
        ControlRegistry& c = dialog.controls();
        // Rows are known only from the dialog. Example: with 4 rows, "pg 5 ..." is refused as
        // "rows 0 to 3".
        if (row >= dialog.rowCount())
            throw ActionError("row " + std::to_string(row) + " does not exist (rows 0 to " +
                              std::to_string(dialog.rowCount() - 1) + " on this analyzer)");
        for (const PgEdit& e : edits) {
            const std::string name =
                row >= 0 ? ControlRegistry::rowName(e.key->control, row) : e.key->control;
            // The first refused edit ends the action before OK is pressed.
            refuseIf(e.key->check ? c.setChecked(name, e.value == "1")
                                  : c.enterText(name, e.value));
        }
        refuseIf(c.click("b_OKButton"));
        // When OK does not commit, the dialog has shown a message; with messageFails left true,
        // the run counts that message as the failure.
        if (!dialog.committed()) return std::string();  // its message is the failure
        const PulsedModule& s = ctx.form.state();
        // The echo reads the model after OK, so it shows the values as stored.
        return words + " -> " +
               (row >= 0 ? pgRowEcho(s, row)
                         : "UseInternalGates " + std::to_string(s.UseInternalGates) +
                               ", UseInternalPG " + std::to_string(s.UseInternalPG) +
                               ", UseInternalMod " + std::to_string(s.UseInternalMod));
    });
}

}  // namespace zp::app
