// The pulse generator dialog opened from the main window's menu: a widget for every control of
// the four-port table, a click on a row's Enabled box and OK reaching the state and the main
// window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>

#include "forms/config_pg_form.h"
#include "ui_test_support.h"

namespace zp::ui::testing {
namespace {

TEST(ConfigPGDialog, OpensFromTheMenuAndOkStoresWhatWasClicked) {
    Window w("kt655");
    int widgets = 0;
    w.ui.onModal([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Pulse Generator/Modulator Configuration");
        EXPECT_EQ(dialog.height(), 4665 / 15);
        widgets =
            static_cast<int>(dialog.findChildren<QWidget*>(QRegularExpression("\\(5\\)$")).size());
        dialog.findChild<QCheckBox*>("chk_enabled(5)")->click();
        dialog.findChild<QPushButton*>("b_OKButton")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    w.window->trigger("m_ConfigPG");
    EXPECT_EQ(widgets, 10);  // the sixth row of every row group
    EXPECT_EQ(w.form->state().SReadRow(5).enabled, kUnchecked);
    EXPECT_FALSE(w.form->VexoEdit_width[5].enabled());
}

}  // namespace
}  // namespace zp::ui::testing
