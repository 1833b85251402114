// The binder's widget builders: each control of the table gets its widget, named after it.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

#include "ui/form_binder.h"
#include "ui/numeric_entry.h"

namespace zp::ui {
namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The row of a row control's name, -1 for others: "VexoEdit_width(2)" -> 2.
int rowOf(const std::string& name) {
    // std::stoi reads the digits after '(' and stops at ')': "ob_format(1)" gives 1. It throws
    // std::invalid_argument when no digit follows.
    const auto open = name.find('(');
    return open == std::string::npos ? -1 : std::stoi(name.substr(open + 1));
}

}  // namespace

template <class W>
W* FormBinder::adopt(const std::string& name, ControlKind kind, W* widget) {
    // Each builder states its kind, so a layout that uses the wrong builder for a control fails
    // here.
    if (controls_.item(name).kind != kind)
        throw std::logic_error("the control " + name + " is not of the kind its widget shows");
    // One widget per name: a second build throws instead of replacing the first, which refresh()
    // would keep showing.
    if (widgets_.count(name) != 0) throw std::logic_error("the control " + name + " has a widget");
    widget->setObjectName(text(name));
    // The "row" property is set only for row names; others carry none.
    if (const int row = rowOf(name); row >= 0) widget->setProperty("row", row);
    // Stored as QPointer, so a widget destroyed elsewhere leaves a null entry that refresh()
    // skips.
    widgets_[name] = widget;
    return widget;
}

QGroupBox* FormBinder::frame(const std::string& name) {
    // Made without a parent; the layout or buildDesigned() gives it one.
    return adopt(name, ControlKind::Frame, new QGroupBox);
}

QLabel* FormBinder::label(const std::string& name) {
    auto* label = adopt(name, ControlKind::Label, new QLabel);
    // Plain text, so a caption is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* FormBinder::button(const std::string& name) {
    auto* button = adopt(name, ControlKind::Button, new QPushButton);
    // Clicks go through trigger(): pending entries first, then a view handler or the model's
    // click.
    connect(button, &QPushButton::clicked, this, [this, name] { trigger(name); });
    return button;
}

QCheckBox* FormBinder::checkBox(const std::string& name) {
    auto* box = adopt(name, ControlKind::CheckBox, new QCheckBox);
    // clicked fires only for a person's click, with the new state, never for setChecked() in
    // refresh().
    connect(box, &QCheckBox::clicked, this, [this, name](bool on) { check(name, on); });
    return box;
}

NumericEntry* FormBinder::entry(const std::string& name) {
    // Failures are reported by run() as a message. The refusal is handed back to the field to
    // show, so run() gets nothing to emit.
    auto sink = [this, name](const NumericEntry::Edit& edit) -> std::optional<std::string> {
        std::optional<std::string> refusal;
        run([&] {
            refusal =
                edit.text ? controls_.enterText(name, *edit.text) : controls_.step(name, edit.step);
            return std::nullopt;  // the field shows its own refusal
        });
        return refusal;
    };
    auto* entry = adopt(name, ControlKind::Entry, new NumericEntry(controls_.field(name), sink));
    // The entry's signals are passed on as the binder's own.
    connect(entry, &NumericEntry::entered, this, &FormBinder::entered);
    connect(entry, &NumericEntry::refused, this, &FormBinder::refused);
    connect(entry, &NumericEntry::discarded, this, &FormBinder::discarded);
    return entry;
}

QComboBox* FormBinder::list(const std::string& name) {
    auto* box = adopt(name, ControlKind::List, new QComboBox);
    // Only a person's choice: the model's own selections come back through refresh().
    connect(box, &QComboBox::activated, this, [this, name](int index) {
        // When a pending entry is refused, refresh() puts the box back on the model's selection.
        if (!commitPending()) {
            refresh();
            return;
        }
        run([&] { return controls_.select(name, index); });
    });
    return box;
}

QRadioButton* FormBinder::option(const std::string& name) {
    auto* button = adopt(name, ControlKind::Option, new QRadioButton);
    // The model keeps one selected; Qt's own exclusiveness would refuse to clear a button.
    button->setAutoExclusive(false);
    connect(button, &QRadioButton::clicked, this, [this, name] {
        check(name, true);
        refresh();  // a click on the selected button shows it selected again
    });
    return button;
}

QProgressBar* FormBinder::progressBar(const std::string& name) {
    auto* bar = adopt(name, ControlKind::Progress, new QProgressBar);
    bar->setTextVisible(false);
    return bar;
}

QWidget* FormBinder::plot(const std::string& name, QWidget* widget) {
    return adopt(name, ControlKind::Plot, widget);
}

void FormBinder::menus(QMenuBar* bar) {
    for (const ControlRegistry::Item& item : controls_.items()) {
        if (item.kind != ControlKind::Menu) continue;
        const QString caption = text(ControlRegistry::controlOf(item, -1).caption);
        if (item.container.empty()) {
            // Top-level menus go straight on the bar. An entry looks up its container's menu by
            // name, so the table must list each menu before its entries.
            adopt(item.name, ControlKind::Menu, bar->addMenu(caption));
            continue;
        }
        auto* menu = widget<QMenu>(item.container);
        if (menu == nullptr) throw std::logic_error(item.name + " has no menu to go in");
        if (item.separatorBefore) menu->addSeparator();
        QAction* action = adopt(item.name, ControlKind::Menu, menu->addAction(caption));
        // Qt toggles a checkable entry before triggered fires; a refused commit in trigger()
        // refreshes the mark back.
        action->setCheckable(item.checkable);
        connect(action, &QAction::triggered, this, [this, name = item.name] { trigger(name); });
    }
}

QLabel* FormBinder::textLabel(const QString& objectName, std::function<std::string()> shown) {
    // Not entered in widgets_: bind() does not require it, and refresh() updates it through
    // texts_.
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    texts_.emplace_back(label, std::move(shown));
    return label;
}

void FormBinder::rows(std::function<void(int row)> place) {
    // Only one placement function is kept; a later call replaces it.
    placeRow_ = std::move(place);
}

void FormBinder::onClick(const std::string& name, std::function<void()> handler) {
    controls_.item(name);  // the control must exist
    viewHandlers_[name] = std::move(handler);
}

void FormBinder::buildDesigned(const ControlRegistry::Item& item, const std::string& name,
                               const std::function<QWidget*(const std::string&)>& picture) {
    // A control already built is left alone, so this may run again for the same name.
    if (widget<QWidget>(name) != nullptr) return;
    QWidget* w = nullptr;
    switch (item.kind) {
        case ControlKind::Frame:
            w = frame(name);
            break;
        case ControlKind::Label:
            w = label(name);
            break;
        case ControlKind::Entry:
            w = entry(name);
            break;
        case ControlKind::CheckBox:
            w = checkBox(name);
            break;
        case ControlKind::Button:
            w = button(name);
            break;
        case ControlKind::List:
            w = list(name);
            break;
        case ControlKind::Option:
            w = option(name);
            break;
        case ControlKind::Progress:
            w = progressBar(name);
            break;
        case ControlKind::Plot:
            // The plot takes picture's widget, or an empty QWidget when picture is absent or
            // returns null.
            w = picture ? picture(name) : nullptr;
            w = plot(name, w != nullptr ? w : new QWidget);
            break;
        default:
            // Windows and menus have no widget here.
            return;
    }
    // The parent is the container's widget when it was built already, otherwise the window, so
    // containers must come before their contents in the table.
    QWidget* parent = item.container.empty() ? nullptr : widget<QWidget>(item.container);
    w->setParent(parent != nullptr ? parent : window_.data());
    // Shown explicitly, since a child added to an already visible parent stays hidden until shown.
    w->show();
}

void FormBinder::buildDialog(std::function<QWidget*(const std::string&)> picture,
                             std::function<void()> afterRow) {
    QFont small = window_->font();
    // The designed twips were drawn for this small font.
    small.setPointSizeF(8);
    window_->setFont(small);
    // Set before building, so each refresh moves every widget to its designed place.
    placeAsDesigned();
    for (const ControlRegistry::Item& item : controls_.items()) {
        // Controls without rows are built at once; row controls are built by the rows() callback
        // when placeRows() finds a new row.
        if (item.kind != ControlKind::Window && !item.hasRows()) {
            buildDesigned(item, item.name, picture);
        }
    }
    rows([this, picture = std::move(picture), afterRow = std::move(afterRow)](int row) {
        for (const ControlRegistry::Item& item : controls_.items()) {
            // A control with fewer rows than this index gets no widget for it; afterRow runs once
            // per new row, after its widgets.
            if (item.hasRows() && row < item.rowCount()) {
                buildDesigned(item, ControlRegistry::rowName(item.name, row), picture);
            }
        }
        if (afterRow) afterRow();
    });
}

}  // namespace zp::ui
