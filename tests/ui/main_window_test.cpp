// The main window on the simulated bench: every control of the table under its name, one refresh
// per change, the wheel, refused entries, the status line and messages.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "forms/form_fixture.h"
#include "forms/golden.h"
#include "ui/front_panel_keys.h"
#include "ui/front_panel_window.h"
#include "ui/numeric_entry.h"
#include "ui_test_support.h"

namespace zp::ui::testing {
namespace {

// The caption a widget shows, by its kind.
QString shownCaption(QObject* o) {
    if (auto* b = qobject_cast<QPushButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* c = qobject_cast<QCheckBox*>(o)) return c->text();
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    return QStringLiteral("(no caption)");
}

// Notches of the wheel, up or down; true when the field took them (an ignored wheel goes on to the
// parent, which scrolls).
bool wheel(QWidget* w, int notches = 1) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
    return event.isAccepted();
}

// Shows the window and gives `w` the keyboard focus, as a click into it does.
void focus(Window& win, QWidget* w) {
    win.window->show();
    win.window->activateWindow();
    QApplication::processEvents();
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(w->hasFocus()) << w->objectName().toStdString();
}

TEST(MainWindow, EveryControlOfTheTableIsShownUnderItsName) {
    for (const auto& [model, rows] : {std::pair{"kt622", 5}, std::pair{"kt655", 6}}) {
        SCOPED_TRACE(model);
        Window w(model);
        EXPECT_EQ(w.window->windowTitle(), "Veltrix Zentra Pulse Application");
        EXPECT_EQ(w.window->shownRows(), rows);
        for (const ControlRegistry::Item& item : w.form->controls().items()) {
            if (item.kind == ControlKind::Window) continue;
            for (int r = 0; r < (item.hasRows() ? item.rowCount() : 1); ++r) {
                const int row = item.hasRows() ? r : -1;
                const std::string name =
                    row >= 0 ? ControlRegistry::rowName(item.name, row) : item.name;
                QObject* o = w.find<QObject>(QString::fromStdString(name));
                ASSERT_NE(o, nullptr) << name;
                EXPECT_TRUE(row < 0 || o->property("row") == row) << name;
                if (item.kind == ControlKind::Entry) {
                    const EntryField& f = ControlRegistry::fieldOf(item, row);
                    EXPECT_EQ(qobject_cast<NumericEntry*>(o)->text().toStdString(),
                              f.displayText());
                    EXPECT_EQ(o->property("enabled").toBool(), f.enabled()) << name;
                    continue;
                }
                const Control& c = ControlRegistry::controlOf(item, row);
                EXPECT_EQ(shownCaption(o).toStdString(), c.caption) << name;
                EXPECT_TRUE(qobject_cast<QMenu*>(o) || o->property("enabled").toBool() == c.enabled)
                    << name;
                const auto* action = qobject_cast<QAction*>(o);
                EXPECT_TRUE(!action || action->isCheckable() == item.checkable) << name;
            }
        }
    }
}

// Each step and what the widgets show after it. Leaving the box after Enter is not a second entry.
TEST(MainWindow, EveryChangeRefreshesTheWindowAndItsStatusLineOnce) {
    Window w("kt622");
    test::Golden g(__FILE__);
    auto* prf = w.find<NumericEntry>("VexoEdit_prf");
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"start", [] {}},
        {"prf 10k", [&] { typeAndEnter(prf, "10k"); }},
        {"leave prf",
         [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(prf, &out);
         }},
        {"ifbw up", [&] { key(w.find<NumericEntry>("VexoEdit_IFBW"), Qt::Key_Up); }},
        {"fixed prf", [&] { w.find<QCheckBox>("chk_FixedPRF")->click(); }},
        {"converter", [&] { w.window->trigger("m_ConverterMeas"); }},
        {"calculate", [&] { w.find<QPushButton>("b_calculate")->click(); }},
    };
    for (const auto& [step, act] : steps) {
        const int before = w.window->binder().refreshCount();
        act();
        g(step, w.window->binder().refreshCount() - before, w.changes,
          w.find<QLabel>("lbl_status")->text().toStdString(),
          w.find<NumericEntry>("VexoEdit_pri")->text().toStdString(),
          w.find<QCheckBox>("chk_FixedPRF")->isChecked(),
          w.find<QAction>("m_ConverterMeas")->isChecked(),
          w.find<QPushButton>("b_apply")->isEnabled(),
          w.find<QLabel>("lbl_DutyCycle")->text().toStdString());
    }
}

// Enter brings the old value back; leaving the field keeps the typed text and the focus and stops
// the click that left it. Either way the rules do not run and the reason stays visible.
TEST(MainWindow, RefusedEntriesShowTheirReasonAndChangeNothing) {
    Window w("kt622");
    test::Golden g(__FILE__);
    auto* prf = w.find<NumericEntry>("VexoEdit_prf");
    auto* calculate = w.find<QPushButton>("b_calculate");
    // The box's text, the value, its red frame and reason, whether its tool tip and the status
    // line show that reason, the changes, its focus and whether Calculate ran.
    const auto shown = [&](const char* step) {
        g(step, prf->text().toStdString(), w.form->VexoEdit_prf.value(),
          prf->property("invalid").toBool(), prf->lastError().toStdString(),
          prf->toolTip() == prf->lastError(),
          w.window->statusBar()->currentMessage() == prf->lastError(), w.changes, prf->hasFocus(),
          w.form->b_apply.enabled);
    };
    for (const char* bad : {"1G", "abc", "-5"}) {
        typeAndEnter(prf, bad);
        shown(bad);
    }
    // Typed, then Calculate pressed (taking the focus) or its shortcut used (leaving it): the
    // entry is committed first and decides the click.
    const auto typeThenCalculate = [&](const QString& typed, bool press = true) {
        focus(w, prf);
        prf->selectAll();
        for (QChar c : typed) key(prf, 0, QString(c));
        if (press) calculate->setFocus(Qt::MouseFocusReason);
        calculate->click();
        QApplication::processEvents();
        shown((typed + ", Calculate").toStdString().c_str());
    };
    typeThenCalculate("5x");
    key(prf, Qt::Key_Escape);  // thrown away: the click works again, the reason goes
    shown("Escape");
    calculate->click();
    shown("Calculate");
    typeAndEnter(prf, "6k");
    shown("6k");
    typeThenCalculate("7k", false);
}

// The wheel steps only the focused field, one step per notch; scrolling past the form changes
// nothing.
TEST(MainWindow, TheWheelStepsOnlyTheFocusedField) {
    Window w("kt622");
    test::Golden g(__FILE__);
    auto* delay = w.find<NumericEntry>("VexoEdit_delay(1)");
    const auto turn = [&](int notches) {
        const bool took = wheel(delay, notches);
        g(notches, took, w.changes, w.form->VexoEdit_delay[1].value(), delay->text().toStdString());
    };
    turn(1);
    focus(w, delay);
    turn(2);
    turn(-1);
}

// The dialogs' widgets drive their models: a click on High of the gain dialog's second frame, on
// the sixth generator row's Enabled box, and OK; the state and the main window follow.
TEST(MainWindow, DialogsBindToTheirModelsAndHandlersPlugIntoTheModel) {
    Window w("kt655");
    test::Golden g(__FILE__);
    for (const auto& [entry, click] :
         {std::pair{"m_ConfigRx", "ob_Gain2(2)"}, std::pair{"m_ConfigPG", "chk_enabled(5)"}}) {
        w.ui.onModal([&](QWidget& dialog) {
            const auto* frame = dialog.findChild<QGroupBox*>("frm_Gain2");
            g(entry, dialog.windowTitle().toStdString(), dialog.width(), dialog.height(),
              frame ? frame->title().toStdString() : "-",
              dialog.findChildren<QRadioButton*>().size(),
              dialog.findChildren<QWidget*>(QRegularExpression("\\(5\\)$")).size());
            dialog.findChild<QAbstractButton*>(click)->click();
            dialog.findChild<QPushButton*>("b_OKButton")->click();
            g(dialog.isVisible());
        });
        w.window->trigger(entry);
    }
    w.ui.onModal({});
    g(w.form->state().ReceiverGains, w.form->state().SReadRow(5).enabled,
      w.form->VexoEdit_width[5].enabled());

    int applied = 0;
    w.form->controls().setHandler("b_apply", [&] { ++applied; });
    w.find<QPushButton>("b_calculate")->click();
    w.find<QPushButton>("b_apply")->click();
    EXPECT_EQ(applied, 1);
}

TEST(MainWindow, RowsAreBoundOnceAndDroppedRowsLoseTheirWidgets) {
    PulsedModule state;
    zp::test::ModelBench bench(zp::test::kFourPortThreeSources);
    QtInteraction ui({});
    ui.setUnattended(true);
    MainForm form(state, bench, ui);
    form.Form_Load();
    MainWindow window(form, ui);
    const QPointer<NumericEntry> first = window.findChild<NumericEntry*>("VexoEdit_width(0)");
    const QPointer<NumericEntry> sixth = window.findChild<NumericEntry*>("VexoEdit_width(5)");
    ASSERT_TRUE(first && sixth);

    bench.use(zp::test::kTwoPortExternal);
    form.Form_Load();
    EXPECT_EQ(window.shownRows(), 5);
    EXPECT_FALSE(sixth->stepBy(1)) << "a dropped row's box takes nothing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sixth.isNull());
    EXPECT_EQ(window.findChild<QLabel*>("lbl_gate(4)")->text(), "R2 IF Gate :");

    bench.use(zp::test::kFourPortThreeSources);
    form.Form_Load();
    EXPECT_EQ(window.shownRows(), 6);
    EXPECT_EQ(window.findChild<NumericEntry*>("VexoEdit_width(0)"), first.data());
    typeAndEnter(window.findChild<NumericEntry*>("VexoEdit_width(5)"), "2u");
    EXPECT_EQ(form.VexoEdit_width[5].value(), 2e-6);
    typeAndEnter(first, "3u");
    EXPECT_EQ(form.VexoEdit_width[0].value(), 3e-6);
}

// The Front Panel's keys reach the focused field through the application filter; while a dialog is
// up they are swallowed, and the panel goes with the dialog so that it can still be clicked.
TEST(MainWindow, FrontPanelKeysTypeIntoTheFocusedFieldOfTheHookedActiveWindowOnly) {
    Window w("kt622");
    FrontPanelKeyFilter filter(w.form->frontPanelHook());
    QApplication::instance()->installEventFilter(&filter);
    w.window->trigger(QStringLiteral("m_FrontPanel"));
    auto* panel = w.find<FrontPanelWindow>(QStringLiteral("f_FrontPanel"));
    auto* prf = w.find<QLineEdit>(QStringLiteral("VexoEdit_prf"));
    focus(w, prf);
    const auto press = [&](int code) {
        panel->findChild<QPushButton*>(QStringLiteral("fpkey_%1").arg(code))->click();
        QApplication::processEvents();
    };
    for (int code : {500, 194, 209, 186}) press(code);
    QDialog dialog(w.window.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::processEvents();
    press(186);
    EXPECT_EQ(prf->text(), "5 kHzkG");
    EXPECT_EQ(panel->windowHandle()->transientParent(), dialog.windowHandle());
}

}  // namespace
}  // namespace zp::ui::testing
