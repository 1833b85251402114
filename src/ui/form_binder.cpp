/*
 * Connects a form model's control table to the Qt widgets the builders made. bind() checks that
 * every control has a widget and subscribes to model changes, each of which runs refresh().
 * refresh() first builds or removes row widgets, then pushes each control's caption, state and
 * value into its widget, and, for designed dialogs, moves it to its designed place. A person's
 * clicks, check marks and choices go through trigger(), check() and run(). These first commit any
 * field still holding typed text, then call the table, turning a refusal into the refused signal
 * plus a refresh and a failure into a warning message.
 */
#include "ui/form_binder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "instruments/instrument_error.h"
#include "ui/numeric_entry.h"

namespace zp::ui {
namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Visibility is set only when the widget's own hidden flag disagrees with the model, so an
// unchanged control is not touched.
void showState(QWidget* w, const Control& c) {
    w->setEnabled(c.enabled);
    // Hidden by the model only; a shown window shows the rest.
    if (w->isHidden() == c.visible) w->setVisible(c.visible);
}

// Twips to pixels at the logical 96 dots per inch.
int px(int twips) {
    // Integer division truncates: 100 twips give 6 pixels.
    return twips / 15;
}

}  // namespace

// alive_ is shared only so that weak copies held by model listeners can tell whether this binder
// still exists.
FormBinder::FormBinder(FormModel& model, QWidget* window, Interaction& ui)
    : model_(model),
      controls_(model.controls()),
      window_(window),
      ui_(ui),
      alive_(std::make_shared<bool>(true)) {}

FormBinder::~FormBinder() {
    // Reset first, so a listener registered in bind() is already inert while the fields are
    // unbound.
    alive_.reset();
    // Fields outlive this binder only on their way out; they must not call it any more.
    for (auto& [name, object] : widgets_) {
        if (auto* entry = qobject_cast<NumericEntry*>(object.data())) entry->unbind();
    }
}

// ---- Showing the model.

void FormBinder::bind() {
    // Refreshing first lets placeRows() build the widgets of existing rows, so they are present
    // for the check below.
    refresh();
    std::string missing;
    for (const ControlRegistry::Item& item : controls_.items()) {
        if (item.kind == ControlKind::Window) continue;
        // A row control is checked by its first row's name, e.g. "X(0)", and skipped while it has
        // no rows.
        const std::string name =
            item.hasRows() ? ControlRegistry::rowName(item.name, 0) : item.name;
        if (item.hasRows() && item.rowCount() == 0) continue;
        if (widgets_.count(name) == 0) missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty()) throw std::logic_error("no widget for the controls " + missing);
    // The model may outlive this view: a listener left behind then does nothing.
    model_.onChanged([weak = std::weak_ptr<bool>(alive_), this] {
        if (weak.lock()) refresh();
    });
}

// rows ends as the largest row count of any row control. Each control loses the widgets of its
// rows from its own count upward. placeRow_ is then called for each row index not yet placed: with
// 1 placed and 3 rows, it is called for 1 and 2.
void FormBinder::placeRows() {
    int rows = 0;
    for (const ControlRegistry::Item& item : controls_.items()) {
        if (!item.hasRows()) continue;
        rows = std::max(rows, item.rowCount());
        // Widgets of rows that went: deleted once the event that got here is over.
        for (int row = item.rowCount();; ++row) {
            const auto it = widgets_.find(ControlRegistry::rowName(item.name, row));
            if (it == widgets_.end()) break;
            // Unbound before deletion so the field stops calling into the binder and the model.
            if (auto* entry = qobject_cast<NumericEntry*>(it->second.data())) entry->unbind();
            if (auto* w = qobject_cast<QWidget*>(it->second.data())) {
                w->hide();
                // deleteLater, not delete: the refresh may be running inside a signal of this very
                // widget.
                w->deleteLater();
            }
            widgets_.erase(it);
        }
    }
    // After rows shrink, placedRows_ drops with them so rows that come back later are placed
    // again.
    placedRows_ = std::min(placedRows_, rows);
    while (placeRow_ && placedRows_ < rows) placeRow_(placedRows_++);
}

void FormBinder::refresh() {
    // A refresh can arrive from inside another (a rule run by a widget's own write).
    if (refreshing_) return;
    refreshing_ = true;
    ++refreshes_;
    placeRows();
    for (const ControlRegistry::Item& item : controls_.items()) {
        if (item.kind == ControlKind::Window) {
            // The window control only sets the title, and only when a window was given and still
            // exists.
            if (window_)
                window_->setWindowTitle(text(ControlRegistry::controlOf(item, -1).caption));
            continue;
        }
        const int rows = item.hasRows() ? item.rowCount() : 1;
        for (int row = 0; row < rows; ++row) {
            // -1 tells controlOf() and checkedOf() that the control has no rows.
            const int r = item.hasRows() ? row : -1;
            const auto it =
                widgets_.find(r >= 0 ? ControlRegistry::rowName(item.name, r) : item.name);
            // A null QPointer means the widget was destroyed elsewhere; that control is skipped.
            if (it == widgets_.end() || !it->second) continue;
            show(item, r, it->second.data());
            if (placeAsDesigned_) place(item, r, it->first, it->second.data());
        }
    }
    // Labels made by textLabel() are refreshed last; destroyed ones are null and skipped.
    for (auto& [label, shown] : texts_) {
        if (label) label->setText(text(shown()));
    }
    refreshing_ = false;
}

void FormBinder::place(const ControlRegistry::Item& item, int row, const std::string& name,
                       QObject* widget) {
    auto* w = qobject_cast<QWidget*>(widget);
    if (w == nullptr) return;  // menus
    // An entry's geometry comes from its field by name, any other control's from its control in
    // that row.
    const Geometry g = item.kind == ControlKind::Entry
                           ? controls_.fieldGeometry(name)
                           : ControlRegistry::controlOf(item, row).geometry;
    // A zero or negative size means no designed place: the widget stays wherever the layout put
    // it.
    if (g.width <= 0 || g.height <= 0) return;
    w->setGeometry(px(g.left), px(g.top), px(g.width), px(g.height));
}

void FormBinder::show(const ControlRegistry::Item& item, int row, QObject* widget) {
    if (item.kind == ControlKind::Entry) {
        // A numeric entry shows its field itself; caption and state are not applied here.
        static_cast<NumericEntry*>(widget)->refresh();
        return;
    }
    const Control& c = ControlRegistry::controlOf(item, row);
    QString caption = text(c.caption);
    switch (item.kind) {
        case ControlKind::List: {
            auto* box = static_cast<QComboBox*>(widget);
            const auto& list = static_cast<const ListBox&>(c);
            // Keeps the box's signals quiet while its items are replaced and its selection set
            // from the model.
            const QSignalBlocker quiet(box);
            QStringList entries;
            for (const std::string& e : list.entries) entries << text(e);
            QStringList shown;
            for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
            // Rebuilt only when the entries differ, so an unchanged list is not cleared on every
            // refresh.
            if (shown != entries) {
                box->clear();
                box->addItems(entries);
            }
            box->setCurrentIndex(list.selected);
            showState(box, c);
            return;
        }
        case ControlKind::Option: {
            auto* button = static_cast<QRadioButton*>(widget);
            button->setText(caption);
            button->setChecked(ControlRegistry::checkedOf(item, row));
            showState(button, c);
            return;
        }
        case ControlKind::Progress: {
            auto* bar = static_cast<QProgressBar*>(widget);
            const auto& progress = static_cast<const ProgressBar&>(c);
            // Qt counts in int; a larger count is shown to scale.
            constexpr std::int64_t kMost = std::numeric_limits<int>::max();
            const std::int64_t maximum = std::max<std::int64_t>(progress.maximum, 0);
            const std::int64_t value = std::clamp<std::int64_t>(progress.value, 0, maximum);
            // E.g. a maximum of 5,000,000,000 is over INT_MAX, so scale is 5e9 / 2147483647 + 1 =
            // 3: the range becomes 0 to 1666666666 and a value of 3e9 shows as 1e9. A negative
            // maximum counts as 0, and the value is clamped into range.
            const std::int64_t scale = maximum > kMost ? maximum / kMost + 1 : 1;
            bar->setRange(0, static_cast<int>(maximum / scale));
            bar->setValue(static_cast<int>(value / scale));
            showState(bar, c);
            return;
        }
        case ControlKind::Plot:
            // A plot only takes enabled and visible; the view's own widget draws it.
            showState(static_cast<QWidget*>(widget), c);
            return;
        default:
            break;
    }
    // The remaining kinds are told apart by widget type: menu entries are QActions, top-level
    // menus QMenus.
    if (auto* action = qobject_cast<QAction*>(widget)) {
        action->setText(caption);
        action->setEnabled(c.enabled);
        action->setVisible(c.visible);
        if (action->isCheckable()) action->setChecked(ControlRegistry::checkedOf(item, row));
    } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
        menu->setTitle(caption);
        menu->menuAction()->setEnabled(c.enabled);
        menu->menuAction()->setVisible(c.visible);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // CRLF line breaks in a caption become single line feeds.
        label->setText(caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        showState(label, c);
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setText(caption);
        box->setChecked(ControlRegistry::checkedOf(item, row));
        showState(box, c);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(caption);
        showState(button, c);
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        frame->setTitle(caption);
        showState(frame, c);
    }
}

// ---- What the person does.

bool FormBinder::commitPending() {
    // Fields are committed in name order, and the first refusal stops the loop with the rest left
    // uncommitted.
    for (auto& [name, object] : widgets_) {
        auto* entry = qobject_cast<NumericEntry*>(object.data());
        if (entry == nullptr || !entry->isModified()) continue;
        if (!entry->commitOnLeave()) return false;
    }
    return true;
}

void FormBinder::trigger(const std::string& name) {
    if (!commitPending()) {
        refresh();  // a menu check mark Qt has already toggled shows the model again
        return;
    }
    // A view handler registered with onClick() replaces the model's click for that name.
    const auto local = viewHandlers_.find(name);
    if (local != viewHandlers_.end()) {
        // The handler may replace itself; run a copy.
        const std::function<void()> handler = local->second;
        handler();
        return;
    }
    // The table's click returns a refusal reason or nothing; run() shows either.
    run([&] { return controls_.click(name); });
}

void FormBinder::check(const std::string& name, bool on) {
    if (!commitPending()) {
        refresh();  // the box Qt has already toggled shows the model again
        return;
    }
    run([&] { return controls_.setChecked(name, on); });
}

// A failure becomes a warning message with no refresh. A refusal emits refused and refreshes,
// undoing whatever Qt already changed in the widget.
void FormBinder::run(const std::function<std::optional<std::string>()>& operation) {
    std::optional<std::string> refusal;
    try {
        refusal = operation();
    } catch (const InstrumentError& e) {
        ui_.message(e.description(), MessageKind::Warning);
    } catch (const std::exception& e) {
        ui_.message(e.what(), MessageKind::Warning);
    }
    if (refusal) {
        emit refused(text(*refusal));
        refresh();
    }
}
}  // namespace zp::ui
