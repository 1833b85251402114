#pragma once
// Binds a window's widgets to a form model's table of controls: it builds each control's widget
// under the control's name, shows the model in all of them once per change, and sends clicks,
// check marks and entries to the table's operations. A window's view is its layout plus bind().
//
// Row controls are named as in the table, e.g. "VexoEdit_width(2)", and carry their row number in
// the property "row". Before a click runs, a field left with a refused entry gets the focus back
// and the click does not happen.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/control_registry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zp::ui {

class NumericEntry;

class FormBinder : public QObject {
    Q_OBJECT
  public:
    // `window` shows the model's window control (its title).
    FormBinder(FormModel& model, QWidget* window, Interaction& ui);
    ~FormBinder() override;

    // ---- Builders: the widget of the control of that name, for the layout to place.
    QGroupBox* frame(const std::string& name);
    QLabel* label(const std::string& name);
    QPushButton* button(const std::string& name);
    QCheckBox* checkBox(const std::string& name);
    NumericEntry* entry(const std::string& name);
    // A drop-down list: a person's choice selects the entry through the table.
    QComboBox* list(const std::string& name);
    // One option button of a group, by its row name ("ob_format(1)").
    QRadioButton* option(const std::string& name);
    QProgressBar* progressBar(const std::string& name);
    // The plot area: the view brings the widget that draws there.
    QWidget* plot(const std::string& name, QWidget* widget);
    // Every widget at its designed position and size (twips of the table, relative to its frame)
    // after every change; the view gives each widget its frame or window as parent.
    void placeAsDesigned() { placeAsDesigned_ = true; }
    // The widget of one control (or one row of it, by its row name) made with the builder of its
    // kind and given its frame, or the window, as parent; a plot area takes what `picture` makes.
    // Windows, menus and controls already made are left alone.
    void buildDesigned(const ControlRegistry::Item& item, const std::string& name,
                       const std::function<QWidget*(const std::string& name)>& picture = {});
    // A dialog laid out as designed: the small font its twips were drawn for, and every control
    // of the table built where the design puts it; rows as they appear, each followed by
    // `afterRow`.
    void buildDialog(std::function<QWidget*(const std::string& name)> picture = {},
                     std::function<void()> afterRow = {});
    // Every menu and menu entry of the table, in its order, on the menu bar.
    void menus(QMenuBar* bar);
    // A label that shows `text` after every change; for facts that are no control of the table.
    QLabel* textLabel(const QString& objectName, std::function<std::string()> text);
    // Lays out the widgets of a row whenever a row appears; a row that goes takes its widgets.
    void rows(std::function<void(int row)> place);
    // What a button or menu entry does in this view instead of in the model (e.g. Minimize).
    void onClick(const std::string& name, std::function<void()> handler);

    // Connects to the model and shows it. Throws std::logic_error when a control of the table
    // has no widget: a control the layout forgot.
    void bind();
    // Shows every control as the model has it.
    void refresh();
    // Runs a button or menu entry as its click does.
    void trigger(const std::string& name);

    template <class W>
    W* widget(const std::string& name) const {
        const auto it = widgets_.find(name);
        return it == widgets_.end() ? nullptr : qobject_cast<W*>(it->second.data());
    }
    int shownRows() const { return placedRows_; }
    // How often the view was refreshed (one refresh per change).
    int refreshCount() const { return refreshes_; }

  signals:
    // An entry or a control refused, with the reason.
    void refused(const QString& reason);
    // An entry was taken.
    void entered();
    // Typed text was thrown away: the last refusal's reason no longer stands.
    void discarded();

  private:
    template <class W>
    W* adopt(const std::string& name, ControlKind kind, W* widget);
    void show(const ControlRegistry::Item& item, int row, QObject* widget);
    void place(const ControlRegistry::Item& item, int row, const std::string& name,
               QObject* widget);
    void placeRows();
    // Commits a field still holding typed text; false when it refused (it keeps the focus).
    bool commitPending();
    void check(const std::string& name, bool on);
    // Runs an operation of the table; a refusal or a failure is told, never thrown.
    void run(const std::function<std::optional<std::string>()>& operation);

    FormModel& model_;
    ControlRegistry& controls_;
    QPointer<QWidget> window_;
    Interaction& ui_;
    std::shared_ptr<bool> alive_;
    std::map<std::string, QPointer<QObject>> widgets_;
    std::vector<std::pair<QPointer<QLabel>, std::function<std::string()>>> texts_;
    std::map<std::string, std::function<void()>> viewHandlers_;
    std::function<void(int)> placeRow_;
    int placedRows_ = 0;
    int refreshes_ = 0;
    bool refreshing_ = false;
    bool placeAsDesigned_ = false;
};

}  // namespace zp::ui
