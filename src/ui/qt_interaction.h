#pragma once
// The person at the screen for the Qt front end: message boxes titled with the program's name,
// file dialogs, the busy pointer and the help viewer.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "forms/interaction.h"
#include "ui/help_viewer.h"

class QDialog;
class QWidget;

namespace zp::ui {

// "Zentra Pulsed Config (*.zpc)|*.zpc" (description|pattern pairs) as a Qt file dialog filter.
QString qtFileFilter(const std::string& filter);
// The extension a saved file gets when its name has none: the first pattern's, "zpc" for
// "Zentra Pulsed Config (*.zpc)|*.zpc"; empty when the pattern is no "*.ext".
QString defaultSuffix(const std::string& filter);

class QtInteraction : public Interaction {
  public:
    // `manualFolders`: where help files may come from (see checkHelpFile).
    explicit QtInteraction(QStringList manualFolders);
    ~QtInteraction() override;

    void setWindow(QWidget* window) { window_ = window; }
    // The window that shows the wait frames (Pointer::Wait1 to Wait3) while it is up.
    void setPointerHost(QWidget* window) { pointerHost_ = window; }
    // Without a person at the screen (screenshots, tests): messages go to stderr, questions are
    // answered no and file choices cancelled, so nothing waits for a click.
    void setUnattended(bool on) { unattended_ = on; }

    void message(const std::string& text, MessageKind kind) override;
    bool ask(const std::string& text) override;
    std::optional<std::string> chooseOpenFile(const std::string& filter) override;
    std::optional<SaveFileChoice> chooseSaveFile(const std::string& filter) override;
    void processEvents() override;
    void setPointer(Pointer p) override;
    // The analyzer's help file; our own manual, with a note saying why, when the analyzer named
    // none or a file that cannot be shown.
    bool showHelp(const HelpRequest& request) override;
    // The view of the model (the profile window, or a dialog of makeFormDialog) as a modal dialog
    // over the current window; the wait frames show on it. Unattended, the window is shown,
    // handed to the script set with onModal (if any) and closed again.
    void showModal(FormModel& form) override;
    void onModal(std::function<void(QWidget& window)> script) { modalScript_ = std::move(script); }
    // Opens the Instrument Traffic view; the main window says how (setTrafficOpener).
    void showTraffic() override {
        if (trafficOpener_) trafficOpener_();
    }
    void setTrafficOpener(std::function<void()> open) { trafficOpener_ = std::move(open); }

    Pointer pointer() const { return pointer_; }
    const QString& lastMessage() const { return lastMessage_; }
    MessageKind lastMessageKind() const { return lastKind_; }
    HelpViewer* helpViewer() const { return helpViewer_.get(); }

  private:
    enum class FileDialog { Open, Save };
    std::optional<SaveFileChoice> chooseFile(const std::string& filter, FileDialog kind);

    QStringList manualFolders_;
    QPointer<QWidget> window_;
    bool unattended_ = false;
    QPointer<QWidget> pointerHost_;
    Pointer pointer_ = Pointer::Normal;
    bool overriding_ = false;  // an override pointer of ours is set
    bool hostCursor_ = false;  // the pointer host shows a wait frame
    QString lastMessage_;
    MessageKind lastKind_ = MessageKind::Information;
    std::unique_ptr<HelpViewer> helpViewer_;
    std::function<void(QWidget&)> modalScript_;
    std::function<void()> trafficOpener_;
};

}  // namespace zp::ui
