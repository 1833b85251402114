// Declaring a window's controls: one call per control, in the order the window shows them.

#include <stdexcept>
#include <utility>

#include "forms/control_registry.h"

namespace zp {

namespace {

// Adapts a row-less handler to the row signature by dropping the row; an empty handler stays
// empty, so handlerOf() and click() can still tell that no rule is set.
ControlRegistry::RowHandler ignoringRow(ControlRegistry::Handler h) {
    if (!h) return {};
    return [h = std::move(h)](int) { h(); };
}

}  // namespace

// Drops only the table lines and placed geometry; plugged handlers and change listeners stay, so a
// model's reset can declare everything anew with them in place.
void ControlRegistry::clear() {
    items_.clear();
    fieldGeometry_.clear();
}

// Refuses a duplicate name and a container that is not a frame or menu already in the table, so
// containers come first and the container walk in refusal() cannot loop. The returned reference
// stays valid only until the next push_back into items_.
ControlRegistry::Item& ControlRegistry::add(Item item) {
    if (findItem(item.name) != nullptr)
        throw std::logic_error("the control " + item.name + " is declared twice");
    if (!item.container.empty()) {
        const Item* holder = findItem(item.container);
        if (holder == nullptr ||
            (holder->kind != ControlKind::Frame && holder->kind != ControlKind::Menu))
            throw std::logic_error(item.name + " sits in " + item.container +
                                   ", which is no frame or menu declared before it");
    }
    items_.push_back(std::move(item));
    return items_.back();
}

// Puts the control back into its designed state, enabled and visible, so declaring again after a
// reset undoes what rules changed; the line copies the name after it has moved into the control.
ControlRegistry::Item& ControlRegistry::declare(ControlKind kind, Control& c, ControlDesign d,
                                                std::string container, Handler handler) {
    c.name = std::move(d.name);
    c.caption = std::move(d.caption);
    c.geometry = d.geometry;
    c.enabled = true;
    c.visible = true;
    return add({.kind = kind,
                .name = c.name,
                .container = std::move(container),
                .control = &c,
                .handler = ignoringRow(std::move(handler))});
}

void ControlRegistry::window(Control& c, ControlDesign d) {
    declare(ControlKind::Window, c, std::move(d), {}, {});
}

void ControlRegistry::frame(Control& c, ControlDesign d, std::string container) {
    declare(ControlKind::Frame, c, std::move(d), std::move(container), {});
}

void ControlRegistry::label(Control& c, ControlDesign d, std::string container) {
    declare(ControlKind::Label, c, std::move(d), std::move(container), {});
}

void ControlRegistry::entry(EntryField& f, EntryField design, Geometry g, std::string container,
                            Handler rule) {
    // Assigning the design replaces the field and with it its value listener, so connect() runs on
    // the new line to give it the rule again. The geometry is kept apart under the field's name
    // because fields hold none.
    f = std::move(design);
    placeField(f.name(), g);
    connect(add({.kind = ControlKind::Entry,
                 .name = f.name(),
                 .container = std::move(container),
                 .field = &f,
                 .handler = ignoringRow(std::move(rule))}));
}

void ControlRegistry::checkBox(CheckBox& c, ControlDesign d, Check16 value, std::string container,
                               Handler onClick) {
    declare(ControlKind::CheckBox, c, std::move(d), std::move(container), std::move(onClick));
    // The value is set after declare(), which touches only the members every control shares.
    c.value = value;
}

void ControlRegistry::button(Control& c, ControlDesign d, std::string container, Handler onClick) {
    declare(ControlKind::Button, c, std::move(d), std::move(container), std::move(onClick));
}

void ControlRegistry::menu(MenuEntry& m, ControlDesign d) {
    m.checked = false;
    // Opening a menu changes nothing.
    declare(ControlKind::Menu, m, std::move(d), {}, [] {});
}

void ControlRegistry::menuEntry(MenuEntry& m, ControlDesign d, std::string menu, Handler onClick,
                                MenuStyle style) {
    // Check marks start cleared; only the style decides whether setChecked() accepts the entry.
    m.checked = false;
    Item& item = declare(ControlKind::Menu, m, std::move(d), std::move(menu), std::move(onClick));
    item.checkable = style.checkable;
    item.separatorBefore = style.separatorBefore;
}

void ControlRegistry::list(ListBox& c, ControlDesign d, std::vector<std::string> entries,
                           int selected, std::string container, Handler onSelect) {
    declare(ControlKind::List, c, std::move(d), std::move(container), std::move(onSelect));
    c.entries = std::move(entries);
    c.selected = selected;
}

void ControlRegistry::progressBar(ProgressBar& c, ControlDesign d, std::string container) {
    declare(ControlKind::Progress, c, std::move(d), std::move(container), {});
    // A bar starts empty on a scale of 0 to 100.
    c.value = 0;
    c.maximum = 100;
}

void ControlRegistry::plot(Control& c, ControlDesign d, std::string container) {
    declare(ControlKind::Plot, c, std::move(d), std::move(container), {});
}

void ControlRegistry::optionRows(std::string name, std::deque<Control>& rows, int& selected,
                                 std::string container, RowHandler onClick) {
    // Row groups point at the model's deque and keep no control pointer; their handler takes the
    // row as is, with no wrapping.
    add({.kind = ControlKind::Option,
         .name = std::move(name),
         .container = std::move(container),
         .controlRows = &rows,
         .selectedRow = &selected,
         .handler = std::move(onClick)});
}

void ControlRegistry::labelRows(std::string name, std::deque<Control>& rows,
                                std::string container) {
    add({.kind = ControlKind::Label,
         .name = std::move(name),
         .container = std::move(container),
         .controlRows = &rows});
}

void ControlRegistry::entryRows(std::string name, std::deque<EntryField>& rows,
                                std::string container, RowHandler rule) {
    // Entry rows are connected at once; rows the model adds or reassigns later need
    // connectEntries().
    connect(add({.kind = ControlKind::Entry,
                 .name = std::move(name),
                 .container = std::move(container),
                 .fieldRows = &rows,
                 .handler = std::move(rule)}));
}

void ControlRegistry::checkBoxRows(std::string name, std::deque<CheckBox>& rows,
                                   std::string container, RowHandler onClick) {
    add({.kind = ControlKind::CheckBox,
         .name = std::move(name),
         .container = std::move(container),
         .checkRows = &rows,
         .handler = std::move(onClick)});
}

void ControlRegistry::connect(const Item& item) {
    // Only entry lines with a rule get listeners. Each field's listener runs the rule with its own
    // row inside runAndNotify() and holds its own copy of the rule. A single field gets row -1;
    // its line has no row deque, so the loop does nothing for it.
    if (item.kind != ControlKind::Entry || !item.handler) return;
    const auto listen = [this](EntryField& f, const RowHandler& rule, int row) {
        f.onValueChanged([this, rule, row] { runAndNotify([&] { rule(row); }); });
    };
    if (item.field != nullptr) listen(*item.field, item.handler, -1);
    for (int row = 0; row < item.rowCount(); ++row)
        listen((*item.fieldRows)[static_cast<std::size_t>(row)], item.handler, row);
}

void ControlRegistry::connectEntries() {
    // Walks the whole table, so it covers fields and rows the model replaced since they were
    // declared.
    for (const Item& item : items_) connect(item);
}

void ControlRegistry::setHandler(const std::string& name, Handler handler) {
    // Goes through item(), so an unknown name throws and a row group's plain name is accepted; the
    // handler is stored by the name given and outlives clear().
    const Item& target = item(name);
    if (target.kind != ControlKind::Button && target.kind != ControlKind::Menu &&
        target.kind != ControlKind::CheckBox)
        throw std::invalid_argument(name + " is not a button, check box or menu entry");
    plugged_[name] = std::move(handler);
}

ControlRegistry::RowHandler ControlRegistry::handlerOf(const Item& item) const {
    const auto it = plugged_.find(item.name);
    // A handler plugged under the line's name wins over the declared one and has the row dropped;
    // otherwise the declared handler, possibly empty, is returned.
    return it != plugged_.end() ? ignoringRow(it->second) : item.handler;
}

}  // namespace zp
