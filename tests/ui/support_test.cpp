// The Qt services: file filters, the busy pointer, the help file check, the instance key.

#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <csignal>

#include "forms/golden.h"
#include "ui/help_viewer.h"
#include "ui/single_instance.h"
#include "ui/stop_signals.h"
#include "ui/wait_pointers.h"
#include "ui_test_support.h"

namespace zp::ui::testing {
namespace {

// "Description|patterns|..." as Qt filters, and the extension a saved name without one gets.
TEST(QtFileFilter, TurnsDescriptionPatternPairsIntoQtFiltersAndASuffix) {
    test::Golden g(__FILE__);
    for (const char* filter :
         {"Zentra Pulsed Config (*.zpc)|*.zpc", "Touchstone|*.s1p|Comma delimited|*.prn;*.csv",
          "Comma delimited|*.prn;*.csv", "All|*", "Any|*.*", "Config", ""}) {
        g(filter, qtFileFilter(filter).toStdString(), defaultSuffix(filter).toStdString());
    }
}

// The busy pointer never stacks and always comes back; the wait frames go on the sweep's window
// (a control may keep its own pointer) and leave with it.
TEST(QtInteraction, PointersNeverStackAndAlwaysComeBack) {
    for (int i = 1; i <= 3; ++i) {  // three frames of our own with their hot spot
        const QCursor c = waitPointer(i);
        EXPECT_EQ(c.hotSpot(), QPoint(11, 15));
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
        EXPECT_NE(c.pixmap().toImage(), waitPointer(i % 3 + 1).pixmap().toImage());
    }
    EXPECT_EQ(waitFrame(0).toImage(), waitPointer(1).pixmap().toImage());
    {
        test::Golden g(__FILE__);
        QtInteraction ui({});
        QWidget window;
        ui.setPointerHost(&window);
        // After each step: the application's pointer (-1: none) and the window's (its shape,
        // whether it is the second wait frame, its hot spot).
        const auto shown = [&](const char* step) {
            const QCursor* app = QApplication::overrideCursor();
            const QCursor own = window.cursor();
            g(step, app ? app->shape() : -1, own.shape(),
              own.pixmap().toImage() == waitFrame(2).toImage(), own.hotSpot().x(),
              own.hotSpot().y());
        };
        const std::pair<const char*, Pointer> steps[] = {
            {"wait2", Pointer::Wait2}, {"busy", Pointer::Busy}, {"wait3", Pointer::Wait3},
            {"busy", Pointer::Busy},   {"busy", Pointer::Busy}, {"normal", Pointer::Normal}};
        for (const auto& [step, pointer] : steps) {
            ui.setPointer(pointer);
            shown(step);
        }
        {
            BusyPointer busy(ui);
            shown("BusyPointer");
        }
        shown("BusyPointer gone");
        ui.setPointer(Pointer::Busy);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "ending while busy puts it back";
}

TEST(QtInteraction, BoxesShowPlainTextWithTheIconOfTheirKind) {
    QtInteraction ui({});
    test::Golden g(__FILE__);
    const std::string reply = "<img src=\"file:///etc/hosts\"><b>-113</b> Undefined header";
    QTimer answer;  // notes each box while it is up, then presses Yes
    answer.callOnTimeout([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible()) continue;
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            g(box->windowTitle().toStdString(), box->icon(), label->textFormat(),
              label->text().toStdString());
            box->done(QMessageBox::Yes);
        }
    });
    answer.start(10);
    ui.message(reply, MessageKind::Information);
    ui.message(reply, MessageKind::Warning);
    g("answer", ui.ask(reply));
}

// Only existing files inside the manual folder are shown; anything else shows our manual with a
// line saying why, and without our manual a warning says both.
TEST(HelpFiles, ShowHelpOpensTheTopicOfTheNamedFileOrOfOurManual) {
    QTemporaryDir root;
    const auto write = [&](const QString& relative, const QByteArray& text) {
        QDir(root.path()).mkpath(QFileInfo(relative).path());
        QFile f(root.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("manual/zentra-pulse.html",
          "<html><body><h1>Top</h1><p>filler</p>"
          "<h2><a id=\"topic-1114\" name=\"topic-1114\"></a>Main window</h2></body></html>");
    write("elsewhere/secret.html", "<p>not the manual</p>");
    write("manual2/x.html", "x");
    const QString manual = root.filePath("manual");
    const QString page = manual + "/zentra-pulse.html";
    EXPECT_TRUE(checkHelpFile(page, {manual}).ok());
    // ".." cannot climb out, and a folder whose name merely starts like the manual's is not it.
    for (const QString& bad : {manual + "/../elsewhere/secret.html",
                               root.filePath("manual2/x.html"), manual, QString()}) {
        EXPECT_FALSE(checkHelpFile(bad, {manual}).ok()) << bad.toStdString();
    }
    EXPECT_FALSE(checkHelpFile(page, {}).ok());

    test::Golden g(__FILE__);
    const auto rooted = [&](QString s) {
        return s.replace(QFileInfo(root.path()).canonicalFilePath(), "$ROOT")
            .replace(root.path(), "$ROOT")
            .toStdString();
    };
    QtInteraction ui({manual});
    ui.setUnattended(true);
    const std::pair<QString, std::optional<std::string>> cases[] = {
        {page, {}},
        {root.filePath("elsewhere/secret.html"), {}},
        {manual + "/nothing.html", {}},
        {"", "-113 Undefined\nheader"}};
    for (const auto& [file, error] : cases) {
        EXPECT_TRUE(ui.showHelp({file.toStdString(), 1114, error}));
        ASSERT_NE(ui.helpViewer(), nullptr);
        const HelpViewer& v = *ui.helpViewer();
        g(rooted(file), v.isVisible(), rooted(v.browser()->source().toString()),
          rooted(v.note()->text()), v.note()->isVisibleTo(&v));
    }
    g(ui.lastMessage().toStdString());
    ui.helpViewer()->close();

    QtInteraction lost({root.filePath("elsewhere")});
    lost.setUnattended(true);
    const bool opened = lost.showHelp({"", 1114, "-113 Undefined header"});
    g(opened, lost.helpViewer() == nullptr, rooted(lost.lastMessage()), lost.lastMessageKind());
}

TEST(SingleInstance, KeyIsPerUserAndDisplayUnlessOverridden) {
    const auto keyOn = [](const char* display) {
        qputenv("DISPLAY", display);
        return SingleInstance::defaultKey();
    };
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("ZP_INSTANCE_KEY", "");
    const QString key = keyOn(":1");
    EXPECT_TRUE(key.startsWith("zentra-pulse-")) << key.toStdString();
    EXPECT_TRUE(key.endsWith("-offscreen-_1")) << key.toStdString();
    EXPECT_EQ(keyOn(":1"), key);
    EXPECT_NE(keyOn(":2"), key);
    EXPECT_FALSE(keyOn("/run/user/1000/a very long display socket path").contains('/'));
    qputenv("ZP_INSTANCE_KEY", "custom-key");
    EXPECT_EQ(SingleInstance::defaultKey(), "custom-key");
    qunsetenv("ZP_INSTANCE_KEY");
    qputenv("DISPLAY", display);
    if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
}

TEST(StopSignals, SigtermAndSigintEndTheEventLoopInsteadOfTheProcess) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    for (const int signal : {SIGTERM, SIGINT}) {
        const StopSignals stop;
        EXPECT_THROW(StopSignals(), std::logic_error);
        EXPECT_EQ(stop.received(), 0);
        std::raise(signal);
        // Give up with 7 when the stop never reaches the loop.
        QTimer giveUp;
        giveUp.callOnTimeout([] { QCoreApplication::exit(7); });
        giveUp.start(5000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(stop.received(), signal);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the previous handler must come back";
}

}  // namespace
}  // namespace zp::ui::testing
