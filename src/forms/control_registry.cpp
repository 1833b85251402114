/*
 * Looks up controls of the table by name and carries out what a person does to them. Each
 * operation resolves the name through find(), which parses an optional "(ROW)" suffix and throws
 * std::invalid_argument on a bad name, then checks the control's kind. Next, refusal() checks the
 * control and every frame or menu that holds it. Only then does the operation run the rule inside
 * runAndNotify(), so every listener hears of the change once, also when the rule throws. Handlers
 * come from handlerOf(), where a plugged handler takes the place of the declared one. controlAt()
 * and fieldAt() reach the storage a table line points at: a single control or field, or one row of
 * a deque.
 */
#include "forms/control_registry.h"

#include <charconv>
#include <stdexcept>

namespace zp {

// Returns the size of the first row deque the line points at, checked in this order; a line for a
// single control or field has no deque and counts 0 rows.
int ControlRegistry::Item::rowCount() const {
    if (controlRows != nullptr) return static_cast<int>(controlRows->size());
    if (fieldRows != nullptr) return static_cast<int>(fieldRows->size());
    if (checkRows != nullptr) return static_cast<int>(checkRows->size());
    return 0;
}

// Builds a row's control name, e.g. base "Speed" and row 2 give "Speed(2)"; find() parses exactly
// this form back.
std::string ControlRegistry::rowName(const std::string& base, int row) {
    return base + "(" + std::to_string(row) + ")";
}

// ---- Operations.

void ControlRegistry::notifyChanged() {
    // By index: a listener may add another.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]();
}

// Listeners run on both paths so views show whatever the rule changed before it threw; the
// exception is then rethrown unchanged.
void ControlRegistry::runAndNotify(const Handler& rule) {
    try {
        rule();
    } catch (...) {
        notifyChanged();
        throw;
    }
    notifyChanged();
}

// Checks the control itself first, then each frame or menu it sits in from the innermost outward,
// so the reason names the nearest blocking container. An entry field is checked only for being
// enabled.
std::optional<std::string> ControlRegistry::refusal(const std::string& name) const {
    const Ref ref = find(name);
    const std::string what = describe(ref);
    if (ref.item->kind == ControlKind::Entry) {
        if (!fieldAt(ref).enabled()) return what + " is disabled";
    } else {
        const Control& c = controlAt(ref);
        if (!c.enabled) return what + " is disabled";
        if (!c.visible) return what + " is not shown";
    }
    // findItem() returns null for an empty container name, which ends the walk at the window's own
    // level; add() only accepts a named container that is a frame or menu declared earlier, so
    // holder->control is set.
    for (const Item* holder = findItem(ref.item->container); holder != nullptr;
         holder = findItem(holder->container)) {
        const std::string where = describe({holder, -1});
        if (!holder->control->enabled) return what + " is disabled (" + where + " is disabled)";
        if (!holder->control->visible) return what + " is not shown (" + where + " is hidden)";
    }
    return std::nullopt;
}

std::optional<std::string> ControlRegistry::click(const std::string& name) {
    const Ref ref = find(name);
    const ControlKind kind = ref.item->kind;
    // The kind is checked before refusal(), so a label gets the kind message even when it is
    // disabled.
    if (kind != ControlKind::Button && kind != ControlKind::Menu && kind != ControlKind::CheckBox &&
        kind != ControlKind::Option)
        return describe(ref) + " cannot be clicked";
    if (std::optional<std::string> why = refusal(name)) return why;
    // The handler is taken before the rule runs, so a plugged handler replaces the declared one.
    // With an empty handler the check box toggle or option selection still happens, then an
    // information message is posted.
    const RowHandler handler = handlerOf(*ref.item);
    runAndNotify([&] {
        // The check box flips, or the option records its row as selected, before the handler runs,
        // so the handler sees the new state.
        if (kind == ControlKind::CheckBox) {
            auto& box = static_cast<CheckBox&>(controlAt(ref));
            box.value = box.checked() ? kUnchecked : kChecked;
        }
        if (kind == ControlKind::Option) *ref.item->selectedRow = ref.row;
        if (handler) {
            handler(ref.row);
        } else {
            ui_.message(describe(ref) + " is not available in this version yet.",
                        MessageKind::Information);
        }
    });
    return std::nullopt;
}

std::optional<std::string> ControlRegistry::setChecked(const std::string& name, bool on) {
    const Ref ref = find(name);
    // An option button can only be switched on: the already selected row returns nothing, and any
    // other row goes through click() so its rule runs.
    if (ref.item->kind == ControlKind::Option) {
        if (!on) return describe(ref) + " cannot be cleared; select another option instead";
        if (checkedOf(*ref.item, ref.row)) return std::nullopt;
        return click(name);
    }
    const bool box = ref.item->kind == ControlKind::CheckBox;
    // Only check boxes and checkable menu entries carry a mark; other kinds and plain menu entries
    // are refused.
    if (!box && !(ref.item->kind == ControlKind::Menu && ref.item->checkable))
        return describe(ref) + " has no check mark";
    if (std::optional<std::string> why = refusal(name)) return why;
    // Already in the wanted state: no rule runs and no listener is told.
    if (checkedOf(*ref.item, ref.row) == on) return std::nullopt;
    // A check box takes the new value before its rule runs; a menu entry's rule toggles it.
    if (box) static_cast<CheckBox&>(controlAt(ref)).value = on ? kChecked : kUnchecked;
    const RowHandler handler = handlerOf(*ref.item);
    runAndNotify([&] {
        if (handler) handler(ref.row);
    });
    // The state is read again after the rule. Example: a checkable menu entry is off, on is true,
    // and its rule (or a missing one) leaves checked false, so the caller gets "<caption> did not
    // change".
    if (checkedOf(*ref.item, ref.row) != on) return describe(ref) + " did not change";
    return std::nullopt;
}

std::optional<std::string> ControlRegistry::enterText(const std::string& name,
                                                      std::string_view text) {
    const Ref ref = find(name);
    // The field's own result, a reason or nothing, is returned unchanged; this method calls no
    // listener itself, unlike click() and select().
    if (ref.item->kind != ControlKind::Entry) return describe(ref) + " takes no value";
    if (std::optional<std::string> why = refusal(name)) return why;
    return fieldAt(ref).enterText(text);
}

std::optional<std::string> ControlRegistry::step(const std::string& name, int direction) {
    const Ref ref = find(name);
    if (ref.item->kind != ControlKind::Entry) return describe(ref) + " takes no value";
    if (std::optional<std::string> why = refusal(name)) return why;
    // Same checks as enterText(); direction is passed to the field as given.
    return fieldAt(ref).step(direction);
}

std::optional<std::string> ControlRegistry::select(const std::string& name, int index) {
    const Ref ref = find(name);
    if (ref.item->kind != ControlKind::List) return describe(ref) + " is no list";
    if (std::optional<std::string> why = refusal(name)) return why;
    auto& box = static_cast<ListBox&>(controlAt(ref));
    const int count = static_cast<int>(box.entries.size());
    // Example: with three entries, index 3 gives "has no entry 3 (entries 0 to 2)"; an empty list
    // refuses every index.
    if (index < 0 || index >= count)
        return describe(ref) + " has no entry " + std::to_string(index) + " (entries 0 to " +
               std::to_string(count - 1) + ")";
    const RowHandler handler = handlerOf(*ref.item);
    runAndNotify([&] {
        // The selection is made inside the rule so listeners hear of it even when the list's rule
        // throws; a list is no row group, so its rule gets row -1.
        box.selected = index;
        if (handler) handler(-1);
    });
    return std::nullopt;
}

// ---- Looking up.

const ControlRegistry::Item* ControlRegistry::findItem(std::string_view base) const {
    if (base.empty()) return nullptr;
    // Linear scan in declaration order; names are unique because add() refuses a second line with
    // the same name.
    for (const Item& item : items_) {
        if (item.name == base) return &item;
    }
    return nullptr;
}

ControlRegistry::Ref ControlRegistry::find(const std::string& name) const {
    std::string_view base = name;
    int row = -1;
    // Example: in "Speed(12)" open is 5, from_chars reads 12 and must stop exactly at the closing
    // parenthesis; "Speed(1x)", "Speed()", "Speed(-1)" and "Speed(3" all throw.
    if (const auto open = name.find('('); open != std::string::npos) {
        const char* first = name.data() + open + 1;
        const char* last = name.data() + name.size() - 1;
        const auto [end, ec] = std::from_chars(first, last, row);
        if (name.back() != ')' || ec != std::errc() || end != last || row < 0)
            throw std::invalid_argument("'" + name + "' is no control name (expected NAME or " +
                                        "NAME(ROW) with ROW a whole number from 0)");
        base = std::string_view(name).substr(0, open);
    }
    const Item* item = findItem(base);
    if (item == nullptr) throw std::invalid_argument("no control is named '" + name + "'");
    // A row group needs a row and a single control must have none, so a whole group cannot be
    // addressed here; the message suggests row 0.
    if (item->hasRows() != (row >= 0))
        throw std::invalid_argument(item->hasRows()
                                        ? "'" + name + "' needs a row, e.g. " + rowName(name, 0)
                                        : "'" + item->name + "' has no rows");
    // Row bounds follow the deque's current size, which the model may grow or shrink between
    // calls.
    if (row >= item->rowCount())
        throw std::invalid_argument(name + " does not exist (rows 0 to " +
                                    std::to_string(item->rowCount() - 1) + ")");
    return {item, row};
}

const ControlRegistry::Item& ControlRegistry::item(const std::string& name) const {
    // Unlike find(), the plain name of a row group is accepted and yields the group's line; a name
    // with a row is fully checked through find().
    if (name.find('(') != std::string::npos) return *find(name).item;
    const Item* found = findItem(name);
    if (found == nullptr) throw std::invalid_argument("no control is named '" + name + "'");
    return *found;
}

Control& ControlRegistry::controlAt(const Ref& ref) {
    const Item& item = *ref.item;
    // The row is used as given; find() has already bounded it. An entry line reaching the last
    // step has no control and throws.
    if (item.controlRows != nullptr) return (*item.controlRows)[static_cast<std::size_t>(ref.row)];
    if (item.checkRows != nullptr) return (*item.checkRows)[static_cast<std::size_t>(ref.row)];
    if (item.control == nullptr) throw std::invalid_argument(item.name + " is an entry field");
    return *item.control;
}

EntryField& ControlRegistry::fieldAt(const Ref& ref) {
    const Item& item = *ref.item;
    if (item.fieldRows != nullptr) return (*item.fieldRows)[static_cast<std::size_t>(ref.row)];
    if (item.field == nullptr) throw std::invalid_argument(item.name + " is no entry field");
    return *item.field;
}

const Control& ControlRegistry::controlOf(const Item& item, int row) {
    return controlAt({&item, row});
}

const EntryField& ControlRegistry::fieldOf(const Item& item, int row) {
    return fieldAt({&item, row});
}

bool ControlRegistry::checkedOf(const Item& item, int row) {
    const Control& c = controlOf(item, row);
    if (item.kind == ControlKind::CheckBox) return static_cast<const CheckBox&>(c).checked();
    if (item.kind == ControlKind::Menu) return static_cast<const MenuEntry&>(c).checked;
    // Option buttons keep no per-row flag: a row is checked when it equals the group's selected
    // row. Other kinds report false.
    if (item.kind == ControlKind::Option) return *item.selectedRow == row;
    return false;
}

Control& ControlRegistry::control(const std::string& name) {
    return controlAt(find(name));
}

const Control& ControlRegistry::control(const std::string& name) const {
    return controlAt(find(name));
}

EntryField& ControlRegistry::field(const std::string& name) {
    return fieldAt(find(name));
}

const EntryField& ControlRegistry::field(const std::string& name) const {
    return fieldAt(find(name));
}

bool ControlRegistry::checked(const std::string& name) const {
    const Ref ref = find(name);
    return checkedOf(*ref.item, ref.row);
}

Geometry ControlRegistry::fieldGeometry(const std::string& name) const {
    // find() only validates the name and throws for unknown ones; the geometry is looked up by the
    // full name as placed, and an unplaced field yields a default Geometry.
    find(name);
    const auto it = fieldGeometry_.find(name);
    return it == fieldGeometry_.end() ? Geometry{} : it->second;
}

std::string ControlRegistry::describe(const Ref& ref) const {
    const std::string name = ref.row >= 0 ? rowName(ref.item->name, ref.row) : ref.item->name;
    // Entry fields are named by their control name; other controls by their caption through
    // plainCaption(), falling back to the name, e.g. "Speed(2)", when that leaves nothing.
    if (ref.item->kind == ControlKind::Entry) return name;
    const std::string caption = plainCaption(controlAt(ref).caption);
    return caption.empty() ? name : caption;
}

std::string ControlRegistry::describe(const std::string& name) const {
    return describe(find(name));
}

}  // namespace zp
