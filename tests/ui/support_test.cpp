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

#include "ui/help_viewer.h"
#include "ui/single_instance.h"
#include "ui/stop_signals.h"
#include "ui/wait_pointers.h"
#include "ui_test_support.h"

namespace zp::ui::testing {
namespace {

TEST(QtFileFilter, TurnsDescriptionPatternPairsIntoQtFilters) {
    EXPECT_EQ(qtFileFilter("Zentra Pulsed Config (*.zpc)|*.zpc"), "Zentra Pulsed Config (*.zpc)");
    EXPECT_EQ(qtFileFilter("Touchstone|*.s1p|Comma delimited|*.prn;*.csv"),
              "Touchstone (*.s1p);;Comma delimited (*.prn *.csv)");
    EXPECT_EQ(qtFileFilter(""), "");
}

TEST(QtFileFilter, ASavedNameWithoutExtensionGetsTheFirstPatternsExtension) {
    EXPECT_EQ(defaultSuffix("Zentra Pulsed Config (*.zpc)|*.zpc"), "zpc");
    EXPECT_EQ(defaultSuffix("Comma delimited|*.prn;*.csv"), "prn");
    for (const char* none : {"All|*", "Any|*.*", "Config", ""}) EXPECT_EQ(defaultSuffix(none), "");
}

// The busy pointer never stacks and always comes back; the wait frames go on the sweep's window
// (a control may keep its own pointer) and leave with it.
TEST(QtInteraction, PointersNeverStackAndAlwaysComeBack) {
    {
        QtInteraction ui({});
        QWidget window;
        ui.setPointerHost(&window);
        ui.setPointer(Pointer::Wait2);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(window.cursor().pixmap().toImage(), waitFrame(2).toImage());
        EXPECT_EQ(window.cursor().hotSpot(), QPoint(11, 15));
        ui.setPointer(Pointer::Busy);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
        ui.setPointer(Pointer::Wait3);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ui.setPointer(Pointer::Busy);
        ui.setPointer(Pointer::Normal);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
        {
            BusyPointer busy(ui);
            EXPECT_NE(QApplication::overrideCursor(), nullptr);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ui.setPointer(Pointer::Busy);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "ending while busy puts it back";
}

TEST(QtInteraction, BoxesShowPlainTextWithTheIconOfTheirKind) {
    QtInteraction ui({});
    const QString reply = "<img src=\"file:///etc/hosts\"><b>-113</b> Undefined header";
    for (const auto icon :
         {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Question}) {
        SCOPED_TRACE(icon);
        const QLabel* shown = nullptr;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        QTimer answer;  // reads the box while it is up, then presses Yes
        answer.callOnTimeout([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box == nullptr || !box->isVisible()) continue;
                shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                EXPECT_EQ(shown->textFormat(), Qt::PlainText);
                EXPECT_EQ(shown->text(), reply);
                shownIcon = box->icon();
                box->done(QMessageBox::Yes);
            }
        });
        answer.start(10);
        if (icon == QMessageBox::Question) {
            EXPECT_TRUE(ui.ask(reply.toStdString()));
        } else {
            ui.message(reply.toStdString(), icon == QMessageBox::Warning
                                                ? MessageKind::Warning
                                                : MessageKind::Information);
        }
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(shownIcon, icon);
    }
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
    const QString secret = root.filePath("elsewhere/secret.html");
    EXPECT_TRUE(checkHelpFile(page, {manual}).ok());
    // ".." cannot climb out, and a folder whose name merely starts like the manual's is not it.
    for (const QString& bad : {manual + "/../elsewhere/secret.html",
                               root.filePath("manual2/x.html"), manual, QString()}) {
        EXPECT_FALSE(checkHelpFile(bad, {manual}).ok()) << bad.toStdString();
    }
    EXPECT_FALSE(checkHelpFile(page, {}).ok());

    QtInteraction ui({manual});
    ui.setUnattended(true);
    const struct {
        QString file;
        std::optional<std::string> error;
        QString note;
    } cases[] = {
        {page, std::nullopt, ""},
        {secret, std::nullopt,
         "The help file \"" + secret +
             "\" is not part of the Zentra Pulse manual. This is the Zentra Pulse manual."},
        {manual + "/nothing.html", std::nullopt,
         "The help file \"" + manual +
             "/nothing.html\" was not found. This is the Zentra Pulse manual."},
        {"", "-113 Undefined\nheader",
         "The analyzer named no help file (-113 Undefined header). This is the Zentra Pulse "
         "manual."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        EXPECT_TRUE(ui.showHelp({c.file.toStdString(), 1114, c.error}));
        ASSERT_NE(ui.helpViewer(), nullptr);
        EXPECT_TRUE(ui.helpViewer()->isVisible());
        const QUrl shown = ui.helpViewer()->browser()->source();
        EXPECT_EQ(shown.toLocalFile(), QFileInfo(page).canonicalFilePath());
        EXPECT_EQ(shown.fragment(), "topic-1114");
        EXPECT_EQ(ui.helpViewer()->note()->text(), c.note);
        EXPECT_EQ(ui.helpViewer()->note()->isVisibleTo(ui.helpViewer()), !c.note.isEmpty());
    }
    EXPECT_TRUE(ui.lastMessage().isEmpty());
    ui.helpViewer()->close();

    QtInteraction lost({root.filePath("elsewhere")});
    lost.setUnattended(true);
    EXPECT_FALSE(lost.showHelp({"", 1114, "-113 Undefined header"}));
    EXPECT_EQ(lost.helpViewer(), nullptr);
    EXPECT_EQ(lost.lastMessage(),
              "The analyzer named no help file (-113 Undefined header). The "
              "Zentra Pulse manual was not found in " +
                  root.filePath("elsewhere") + ".");
    EXPECT_EQ(lost.lastMessageKind(), MessageKind::Warning);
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
