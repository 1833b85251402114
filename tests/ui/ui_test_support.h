#pragma once
// What the widget tests share: a bench with its window, typing. The application object lives for
// the whole run (qt_environment.cpp).

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

#include "core/pulsed_module.h"
#include "forms/main_form.h"
#include "sim/sim_bench.h"
#include "ui/main_window.h"
#include "ui/qt_interaction.h"

namespace zp::ui::testing {

struct Window {
    explicit Window(const std::string& model) : bench(model), ui({}) {
        ui.setUnattended(true);
        form = std::make_unique<MainForm>(pulsedModule(), bench, ui);
        form->Form_Load();
        window = std::make_unique<MainWindow>(*form, ui);
        form->onChanged([this] { ++changes; });
    }
    template <class T>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }

    sim::SimBench bench;
    QtInteraction ui;
    std::unique_ptr<MainForm> form;
    std::unique_ptr<MainWindow> window;
    int changes = 0;
};

inline void key(QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Types the text as key presses (so the box counts as edited) and presses Enter.
inline void typeAndEnter(QLineEdit* w, const QString& text) {
    w->selectAll();
    for (QChar c : text) key(w, 0, QString(c));
    key(w, Qt::Key_Return);
}

}  // namespace zp::ui::testing
