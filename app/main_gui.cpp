// zentra-pulse: the Qt front end. One instance per user and display; a second start brings the
// first to the front and ends.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/startup.h"
#include "ui/front_panel_keys.h"
#include "ui/main_window.h"
#include "ui/profile_window.h"
#include "ui/qt_interaction.h"
#include "ui/single_instance.h"
#include "ui/stop_signals.h"

namespace {

using namespace zp::app;

// Where help files may come from, our own manual taken from the first that has it: the one
// installed beside this program (a package's prefix differs from the configured one), the one
// under the configured prefix, and the source tree's for development.
QStringList manualFolders() {
    return {QDir(QCoreApplication::applicationDirPath())
                .absoluteFilePath(QStringLiteral("../share/zentra-pulse/help")),
            QStringLiteral(ZP_HELP_DIR_INSTALL), QStringLiteral(ZP_HELP_DIR_BUILD)};
}

// Grabs the first dialog window that shows while it is installed, whichever view it is (a
// QDialog, or any other window shown modally), and closes it again once its own event loop (if
// any) runs. Message boxes and file dialogs are no dialogs of the program's own.
class DialogGrabber : public QObject {
  public:
    explicit DialogGrabber(QString file) : file_(std::move(file)) {}
    bool shot() const { return shot_; }
    bool saved() const { return saved_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (shot_ || event->type() != QEvent::Show || w == nullptr || !w->isWindow() ||
            (qobject_cast<QDialog*>(w) == nullptr && !w->isModal()) ||
            qobject_cast<QMessageBox*>(w) != nullptr || qobject_cast<QFileDialog*>(w) != nullptr)
            return false;
        shot_ = true;
        saved_ = w->grab().save(file_, "PNG");
        QTimer::singleShot(0, w, [w] {
            if (auto* dialog = qobject_cast<QDialog*>(w)) {
                dialog->reject();
            } else {
                w->close();
            }
        });
        return false;
    }

  private:
    QString file_;
    bool shot_ = false;
    bool saved_ = false;
};

class GuiFrontEnd : public FrontEnd {
  public:
    GuiFrontEnd(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    std::optional<int> prepare(const ParsedCommandLine& cmd) override {
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setApplicationName(QStringLiteral("zentra-pulse"));
        QApplication::setApplicationVersion(QStringLiteral(ZP_VERSION));
        // Lets the desktop match the window to the installed entry and its icon.
        QApplication::setDesktopFileName(QStringLiteral("zentra-pulse"));
        // SIGTERM and SIGINT close the program like its window does, so the instance socket goes
        // too.
        stopSignals_ = std::make_unique<zp::ui::StopSignals>();

        // A second start hands over before anything else runs. A screenshot run stands alone.
        instance_ = std::make_unique<zp::ui::SingleInstance>(zp::ui::SingleInstance::defaultKey());
        screenshot_ = cmd.options.screenshot;
        profileShot_ = cmd.options.screenshotProfile;
        frontPanel_ = cmd.options.frontPanel;
        dialogShot_ = cmd.options.screenshotDialog;
        trafficShot_ = cmd.options.screenshotTraffic;
        const bool unattended = screenshot_ || profileShot_ || dialogShot_ || trafficShot_;
        if (!unattended && instance_->start() == zp::ui::SingleInstance::Role::Secondary) {
            std::cerr << "zentra-pulse: already running on this display; brought it to the front\n";
            return 0;
        }
        ui_ = std::make_unique<zp::ui::QtInteraction>(manualFolders());
        ui_->setUnattended(unattended);
        return std::nullopt;
    }

    zp::Interaction& interaction() override { return *ui_; }

    void showStartupFailure(StartupFailure failure, const std::string& text) override {
        ui_->message(failure == StartupFailure::AnalyzerUnreachable
                         ? "The analyzer cannot be reached: " + text + "\nThe program ends."
                         : "The program could not start: " + text,
                     zp::MessageKind::Warning);
    }

    int run(zp::MainForm& form, zp::Bench&) override {
        zp::ui::MainWindow window(form, *ui_);
        ui_->setWindow(&window);
        zp::ui::FrontPanelKeyFilter frontPanelKeys(form.frontPanelHook());
        app_->installEventFilter(&frontPanelKeys);
        ui_->setTrafficOpener([&window] { window.showTraffic(); });
        QObject::connect(instance_.get(), &zp::ui::SingleInstance::raiseRequested, &window,
                         [&window] {
                             std::cerr << "zentra-pulse: raised by a second start" << std::endl;
                             window.bringToFront();
                         });
        window.show();
        if (frontPanel_) {
            if (const auto refusal = form.controls().refusal("m_FrontPanel")) {
                std::cerr << "zentra-pulse: --front-panel: " << *refusal << '\n';
            } else {
                window.showFrontPanel();
            }
        }
        // From here a second start is heard and answered: scripts and tests wait for this line.
        if (instance_->listening()) {
            std::cerr << "zentra-pulse: listening for a second start" << std::endl;
        }

        if (screenshot_) {
            const QString file = QString::fromStdString(*screenshot_);
            QTimer::singleShot(300, &window, [&window, file] {
                const bool saved = window.grab().save(file, "PNG");
                if (!saved)
                    std::cerr << "zentra-pulse: cannot write " << file.toStdString() << '\n';
                QApplication::exit(saved ? 0 : 1);
            });
        }
        if (profileShot_) {
            QTimer::singleShot(300, &window,
                               [this, &form] { QApplication::exit(shootProfile(form)); });
        }
        if (dialogShot_) {
            QTimer::singleShot(300, &window, [this, &window, &form] {
                QApplication::exit(shootDialog(window, form));
            });
        }
        if (trafficShot_) {
            QTimer::singleShot(300, &window, [this, &form, &window] {
                QApplication::exit(shootTraffic(form, window));
            });
        }
        const int status = stopSignals_->received() != 0 ? 0 : QApplication::exec();
        ui_->setTrafficOpener({});
        return status;
    }

  private:
    static int save(QWidget& window, const std::string& file) {
        if (window.grab().save(QString::fromStdString(file), "PNG")) return 0;
        std::cerr << "zentra-pulse: cannot write " << file << '\n';
        return 1;
    }

    // The profile window after one sweep of the calculated and applied setup; the exit status.
    int shootProfile(zp::MainForm& form) {
        return sweepProfile(form, [this](QWidget& window) { return save(window, *profileShot_); });
    }

    // The main window with the traffic view, its text following that sweep.
    int shootTraffic(zp::MainForm& form, zp::ui::MainWindow& window) {
        window.resize(window.width() + 200, window.height() + 320);  // room for the view under it
        QApplication::processEvents();
        if (const auto refusal = form.controls().click("m_Traffic")) {
            std::cerr << "zentra-pulse: m_Traffic: " << *refusal << '\n';
            return 1;
        }
        if (sweepProfile(form, [](QWidget&) { return 0; }) != 0) return 1;
        window.trigger(QStringLiteral("m_Traffic"));  // the last lines, before the timer's tick
        QApplication::processEvents();
        return save(window, *trafficShot_);
    }

    // Calculate, Apply and the profile window measuring once; `shoot` sees that window then.
    int sweepProfile(zp::MainForm& form, const std::function<int(QWidget&)>& shoot) {
        int status = 1;
        bool shown = false;
        ui_->onModal([&status, &shown, &shoot](QWidget& modal) {
            shown = true;
            auto& window = static_cast<zp::ui::ProfileWindow&>(modal);
            window.trigger(QStringLiteral("b_meas"));
            QApplication::processEvents();
            status = shoot(window);
        });
        // A 3 us pulse 1 us into the period, seen through a 100 ns A gate: rise, top and fall
        // all lie inside the swept 0 to 10 us.
        const std::pair<const char*, const char*> timing[] = {{"VexoEdit_width(0)", "3us"},
                                                              {"VexoEdit_delay(0)", "1us"},
                                                              {"VexoEdit_width(1)", "100ns"}};
        for (const auto& [field, text] : timing) {
            if (const auto refusal = form.controls().enterText(field, text)) {
                std::cerr << "zentra-pulse: " << field << ": " << *refusal << '\n';
                return 1;
            }
        }
        for (const char* step : {"b_calculate", "b_apply", "b_PulseProfile"}) {
            if (const auto refusal = form.controls().click(step)) {
                std::cerr << "zentra-pulse: " << step << ": " << *refusal << '\n';
                return 1;
            }
        }
        ui_->onModal({});
        if (!shown) std::cerr << "zentra-pulse: the pulse profile window did not open\n";
        return status;
    }

    // Clicks the menu entry and saves the dialog it opens; the exit status.
    int shootDialog(zp::ui::MainWindow& window, const zp::MainForm& form) {
        const std::string& entry = dialogShot_->entry;
        const zp::ControlRegistry& controls = form.controls();
        const zp::ControlRegistry::Item* item = nullptr;
        for (const auto& i : controls.items()) {
            if (i.name == entry && i.kind == zp::ControlKind::Menu && !i.container.empty())
                item = &i;
        }
        if (item == nullptr) {
            std::cerr << "zentra-pulse: '" << entry << "' is no menu entry of the main window\n";
            return 1;
        }
        if (const auto refusal = controls.refusal(entry)) {
            std::cerr << "zentra-pulse: " << entry << ": " << *refusal << '\n';
            return 1;
        }
        DialogGrabber grabber(QString::fromStdString(dialogShot_->file));
        QApplication::instance()->installEventFilter(&grabber);
        window.trigger(QString::fromStdString(entry));
        QApplication::processEvents();
        QApplication::instance()->removeEventFilter(&grabber);
        if (!grabber.shot()) {
            std::cerr << "zentra-pulse: " << entry << " opened no dialog\n";
            return 1;
        }
        if (!grabber.saved())
            std::cerr << "zentra-pulse: cannot write " << dialogShot_->file << '\n';
        return grabber.saved() ? 0 : 1;
    }

    int& argc_;
    char** argv_;
    std::optional<std::string> screenshot_;
    std::optional<std::string> profileShot_;
    bool frontPanel_ = false;
    std::optional<DialogShot> dialogShot_;
    std::optional<std::string> trafficShot_;
    // Declared in the order they are made, so that they go in reverse.
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<zp::ui::StopSignals> stopSignals_;
    std::unique_ptr<zp::ui::SingleInstance> instance_;
    std::unique_ptr<zp::ui::QtInteraction> ui_;
};

}  // namespace

int main(int argc, char** argv) {
    GuiFrontEnd frontEnd(argc, argv);
    return runFrontEnd(Program::Gui, std::vector<std::string>(argv + 1, argv + argc), frontEnd);
}
