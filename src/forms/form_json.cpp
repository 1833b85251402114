/*
 * Writes the control table as JSON members, one key per table line in declaration order, into an
 * object the caller has already opened. Entry fields give their value, text and bounds, and row
 * groups give an array of their rows. Other controls give their caption, state that depends on
 * their kind, enabled and visible flags and position.
 */
#include "forms/form_json.h"

#include <string_view>

namespace zp {

namespace {

void geometry(JsonWriter& w, const Geometry& g) {
    w.member("left", g.left);
    w.member("top", g.top);
    w.member("width", g.width);
    w.member("height", g.height);
}

void fieldBody(JsonWriter& w, const EntryField& f) {
    w.beginObject();
    w.member("value", f.value());
    w.member("enabled", f.enabled());
    w.member("text", f.displayText());
    w.member("lower", f.lower());
    w.member("upper", f.upper());
    w.endObject();
}

// The members every control shares, its own ones, then where it sits (menus sit nowhere).
void controlBody(JsonWriter& w, const ControlRegistry::Item& item, int row = -1) {
    // row is -1 for a single control and a row index for check box rows; both resolve through
    // controlOf().
    const Control& c = ControlRegistry::controlOf(item, row);
    w.beginObject();
    w.member("caption", c.caption);
    // The window object carries only caption and size and ends early, with no flags or position.
    if (item.kind == ControlKind::Window) {
        w.member("width", c.geometry.width);
        w.member("height", c.geometry.height);
        w.endObject();
        return;
    }
    if (item.kind == ControlKind::CheckBox)
        w.member("value", static_cast<int>(static_cast<const CheckBox&>(c).value));
    // Menus pass row -1, since menu entries are never declared as rows.
    if (item.kind == ControlKind::Menu) w.member("checked", ControlRegistry::checkedOf(item, -1));
    if (item.kind == ControlKind::List) {
        const auto& box = static_cast<const ListBox&>(c);
        w.key("entries");
        w.beginArray();
        for (const std::string& e : box.entries) w.value(e);
        w.endArray();
        w.member("selected", box.selected);
        w.member("text", box.text());
    }
    if (item.kind == ControlKind::Progress) {
        const auto& bar = static_cast<const ProgressBar&>(c);
        w.member("value", bar.value);
        w.member("maximum", bar.maximum);
    }
    w.member("enabled", c.enabled);
    w.member("visible", c.visible);
    if (item.kind != ControlKind::Menu) geometry(w, c.geometry);
    w.endObject();
}

// An option button: caption, whether selected, where it sits.
void optionBody(JsonWriter& w, const ControlRegistry::Item& item, int row) {
    const Control& c = ControlRegistry::controlOf(item, row);
    w.beginObject();
    w.member("caption", c.caption);
    w.member("selected", ControlRegistry::checkedOf(item, row));
    w.member("enabled", c.enabled);
    w.member("visible", c.visible);
    geometry(w, c.geometry);
    w.endObject();
}

// Row groups list their rows: labels by caption, the others in full.
void rows(JsonWriter& w, const ControlRegistry::Item& item) {
    w.beginArray();
    for (int row = 0; row < item.rowCount(); ++row) {
        if (item.kind == ControlKind::Entry) {
            fieldBody(w, ControlRegistry::fieldOf(item, row));
        } else if (item.kind == ControlKind::Option) {
            optionBody(w, item, row);
        } else if (item.kind == ControlKind::CheckBox) {
            controlBody(w, item, row);
        } else {
            w.value(ControlRegistry::controlOf(item, row).caption);
        }
    }
    w.endArray();
}

}  // namespace

void writeControls(JsonWriter& w, const ControlRegistry& controls) {
    for (const ControlRegistry::Item& item : controls.items()) {
        w.key(item.name);
        // Row groups are checked first: an entry row group has no single field, so fieldOf() with
        // row -1 would throw for it.
        if (item.hasRows()) {
            rows(w, item);
        } else if (item.kind == ControlKind::Entry) {
            fieldBody(w, ControlRegistry::fieldOf(item, -1));
        } else {
            controlBody(w, item);
        }
    }
}

}  // namespace zp
