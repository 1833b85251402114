// The Instrument Traffic dock: opened from the View menu, and its text, kept by per-tick batches
// and trims, always the model's.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>

#include "ui/traffic_dock.h"
#include "ui_test_support.h"

namespace zp::ui::testing {
namespace {

TEST(TrafficDock, OpensFromTheViewMenuAndListsTheSetupsGenerators) {
    Window w("kt622");
    // Without the opener, the View menu entry has nothing to call.
    w.ui.setTrafficOpener([&w] { w.window->showTraffic(); });
    w.window->trigger("m_Traffic");
    auto* dock = w.find<TrafficDock>("dock_Traffic");
    ASSERT_NE(dock, nullptr);
    QStringList filters;
    auto* combo = w.find<QComboBox>("cbo_TrafficFilter");
    for (int i = 0; i < combo->count(); ++i) filters << combo->itemText(i);
    // The kt622 setup brings generators 11, 12 and 13, listed between Analyzer and Errors only.
    EXPECT_EQ(filters.join('|'), "All|Analyzer|Generator 11|Generator 12|Generator 13|Errors only");
    // Index 1 is Analyzer, so only analyzer lines remain.
    combo->setCurrentIndex(1);
    EXPECT_TRUE(w.find<QPlainTextEdit>("txt_Traffic")->toPlainText().startsWith("ANA "));
}

TEST(TrafficDock, BatchesAndTrimsKeepTheTextTheModels) {
    IoTrace trace;
    TrafficDock dock(&trace, {11});
    auto* text = dock.findChild<QPlainTextEdit*>("txt_Traffic");
    for (const int filter : {0, 2}) {
        dock.findChild<QComboBox*>("cbo_TrafficFilter")->setCurrentIndex(filter);
        for (int batch = 1; batch < 40; ++batch) {
            // Every fifth event (i = 0, 5, 10, …) goes to address 12 and the rest to 11, giving
            // batches of 15 to 585 events.
            for (int i = 0; i < batch * 15; ++i) trace.busEvent(11 + (i % 5 == 0), "open");
            dock.poll();
            ASSERT_TRUE(text->toPlainText().toStdString() == dock.log().text()) << batch;
        }
    }
    // Each filter pass sends 11700 events, far beyond what the dock keeps, so the trims hold the
    // text at 4001 blocks.
    EXPECT_EQ(text->document()->blockCount(), 4001);
}

}  // namespace
}  // namespace zp::ui::testing
