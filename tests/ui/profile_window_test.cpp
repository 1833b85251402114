// The profile window on the simulated bench: every control of the table under its name and where
// the table places it, the plot in place of tr_PulseProfile, a sweep drawn, a format change
// redrawn, and the close box refused while a sweep runs.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <utility>

#include "forms/golden.h"
#include "forms/profile_form.h"
#include "ui/profile_window.h"
#include "ui/trace_plot.h"
#include "ui_test_support.h"

namespace zp::ui::testing {
namespace {

struct Profile {
    explicit Profile(const std::string& model) : main(model) {
        form = std::make_unique<ProfileForm>(*main.form);
        form->Form_Load();
        window = std::make_unique<ProfileWindow>(*form, main.ui);
        main.ui.setPointerHost(window.get());
    }
    template <class T>
    T* find(const std::string& name) const {
        return window->findChild<T*>(QString::fromStdString(name));
    }
    Window main;
    std::unique_ptr<ProfileForm> form;
    std::unique_ptr<ProfileWindow> window;
};

TEST(ProfileWindow, EveryControlSitsWhereTheTablePlacesIt) {
    for (const auto& [model, rows] : {std::pair{"kt622", 5}, std::pair{"kt655", 6}}) {
        SCOPED_TRACE(model);
        Profile p(model);
        EXPECT_EQ(p.window->windowTitle(), "Veltrix Zentra Pulse Profile");
        EXPECT_EQ(p.window->size(), QSize(p.form->f_PulseProfile.geometry.width / 15,
                                          p.form->f_PulseProfile.geometry.height / 15));
        int controls = 0;
        for (const ControlRegistry::Item& item : p.form->controls().items()) {
            if (item.kind == ControlKind::Window) continue;
            for (int r = 0; r < (item.hasRows() ? item.rowCount() : 1); ++r) {
                const std::string name =
                    item.hasRows() ? ControlRegistry::rowName(item.name, r) : item.name;
                const auto found = p.window->findChildren<QWidget*>(QString::fromStdString(name));
                ASSERT_EQ(found.size(), 1) << name;
                ++controls;
                if (item.kind == ControlKind::Entry) continue;
                const Geometry g =
                    ControlRegistry::controlOf(item, item.hasRows() ? r : -1).geometry;
                EXPECT_EQ(found[0]->geometry(),
                          QRect(g.left / 15, g.top / 15, g.width / 15, g.height / 15))
                    << name;
            }
        }
        EXPECT_EQ(p.find<QRadioButton>("ob_format(0)")->text(), "Log Mag");
        EXPECT_TRUE(p.find<QRadioButton>("ob_format(0)")->isChecked());
        EXPECT_EQ(p.find<QComboBox>("cmb_param")->count(), rows == 5 ? 8 : 24);
        EXPECT_EQ(qobject_cast<TracePlot*>(p.find<QWidget>("tr_PulseProfile")), p.window->plot());
        EXPECT_EQ(p.find<QPushButton>("b_meas")->cursor().shape(), Qt::ArrowCursor);
        EXPECT_GT(controls, 40);
    }
}

// While the sweep runs the bar shows its points and the close box is refused; after it, the bar
// goes, the trace is drawn, and a format click redraws it once.
TEST(ProfileWindow, ASweepIsDrawnAndAFormatChangeRedrawsIt) {
    Profile p("kt611");  // external generators: the bar moves per point
    test::Golden g(__FILE__);
    p.window->show();
    auto* bar = p.find<QProgressBar>("pgb_meas");
    QTimer::singleShot(0, p.window.get(), [&] {
        p.window->close();
        g("running", bar->isVisible(), bar->maximum(), p.window->isVisible());
    });
    p.window->trigger(QStringLiteral("b_meas"));
    const TraceDisplay& d = p.form->display();
    int redraws = d.redrawCount();
    const auto shown = [&](const char* step) {
        g(step, p.form->StepCount, bar->isVisible(), d.traces().size(),
          d.traces().empty() ? -1 : d.traces()[0].shownPoints(), d.valueFormat(),
          d.redrawCount() - std::exchange(redraws, d.redrawCount()),
          p.find<QRadioButton>("ob_format(0)")->isChecked(),
          p.find<QRadioButton>("ob_format(2)")->isChecked());
    };
    shown("swept");
    p.find<QRadioButton>("ob_format(2)")->click();
    shown("format 2");
    p.window->close();
    g("closed", p.window->isVisible());
}

}  // namespace
}  // namespace zp::ui::testing
