#include "ui/qt_interaction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <iostream>

#include "forms/config_pg_form.h"
#include "forms/profile_form.h"
#include "ui/config_pg_dialog.h"
#include "ui/form_dialog.h"
#include "ui/profile_window.h"
#include "ui/wait_pointers.h"

namespace zp::ui {
namespace {

// Instrument replies and file contents reach these boxes: they are shown as written, never as
// markup (a reply holding <img src=...> must not load anything).
QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QString::fromUtf8(kAppTitle), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

QString qtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed().replace(
                                                            QLatin1Char(';'), QLatin1Char(' '))
                                                      : QString();
        if (description.isEmpty() && patterns.isEmpty()) continue;
        // Qt takes the patterns from the parentheses, so a description that names them already
        // is used as it is.
        if (patterns.isEmpty() || description.contains(QLatin1Char('('))) {
            entries << description;
        } else {
            entries << QStringLiteral("%1 (%2)").arg(description, patterns);
        }
    }
    return entries.join(QStringLiteral(";;"));
}

QtInteraction::QtInteraction(QStringList manualFolders)
    : manualFolders_(std::move(manualFolders)) {}

QtInteraction::~QtInteraction() {
    if (overriding_) QApplication::restoreOverrideCursor();
}

void QtInteraction::message(const std::string& text, MessageKind kind) {
    lastMessage_ = QString::fromStdString(text);
    lastKind_ = kind;
    if (unattended_) {
        std::cerr << "zentra-pulse: message: " << text << std::endl;
        return;
    }
    // The person must be able to read it: the busy pointer gives way while the box is up.
    const Pointer saved = pointer_;
    setPointer(Pointer::Normal);
    showBox(window_, kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
            lastMessage_, QMessageBox::Ok);
    setPointer(saved);
}

bool QtInteraction::ask(const std::string& text) {
    if (unattended_) {
        std::cerr << "zentra-pulse: question: " << text << " -> no" << std::endl;
        return false;
    }
    const Pointer saved = pointer_;
    setPointer(Pointer::Normal);
    const QMessageBox::StandardButton answer =
        showBox(window_, QMessageBox::Question, QString::fromStdString(text),
                QMessageBox::Yes | QMessageBox::No);
    setPointer(saved);
    return answer == QMessageBox::Yes;
}

std::optional<std::string> QtInteraction::chooseOpenFile(const std::string& filter) {
    std::optional<SaveFileChoice> chosen = chooseFile(filter, FileDialog::Open);
    if (!chosen) return std::nullopt;
    return std::move(chosen->path);
}

std::optional<SaveFileChoice> QtInteraction::chooseSaveFile(const std::string& filter) {
    return chooseFile(filter, FileDialog::Save);
}

QString defaultSuffix(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    if (parts.size() < 2) return {};
    const QString first = parts[1].trimmed().split(QLatin1Char(';')).value(0).trimmed();
    if (!first.startsWith(QStringLiteral("*.")) || first.indexOf(QLatin1Char('*'), 2) >= 0)
        return {};
    return first.mid(2);
}

std::optional<SaveFileChoice> QtInteraction::chooseFile(const std::string& filter,
                                                        FileDialog kind) {
    if (unattended_) return std::nullopt;
    const auto choose =
        kind == FileDialog::Open ? &QFileDialog::getOpenFileName : &QFileDialog::getSaveFileName;
    // The window model asks before it overwrites; the dialog asking too would ask twice.
    const QFileDialog::Options options =
        kind == FileDialog::Save ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
    const QString qtFilter = qtFileFilter(filter);
    QString selected;
    QString file = choose(window_, QString::fromUtf8(kAppTitle),
                          QCoreApplication::applicationDirPath(), qtFilter, &selected, options);
    if (file.isEmpty()) return std::nullopt;
    const int entry =
        std::max(1, static_cast<int>(qtFilter.split(QStringLiteral(";;")).indexOf(selected)) + 1);
    // The suffix of the entry chosen, not of the first: the entry may be the file's format.
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    const QString pair = parts.mid(2 * (entry - 1), 2).join(QLatin1Char('|'));
    const QString suffix = defaultSuffix(pair.toStdString());
    if (kind == FileDialog::Save && !suffix.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + suffix;
    return SaveFileChoice{file.toStdString(), entry};
}

void QtInteraction::processEvents() {
    QCoreApplication::processEvents();
}

void QtInteraction::setPointer(Pointer p) {
    if (p == pointer_) return;
    const int frame = p == Pointer::Wait1   ? 1
                      : p == Pointer::Wait2 ? 2
                      : p == Pointer::Wait3 ? 3
                                            : 0;
    // The wait frames of a sweep go on its window, so that a control with a pointer of its own
    // (Measure/Stop shows the arrow) keeps it; elsewhere, and for Busy, the whole application.
    const bool onHost = frame != 0 && pointerHost_;
    if (onHost) {
        pointerHost_->setCursor(waitPointer(frame));
    } else if (hostCursor_ && pointerHost_) {
        pointerHost_->unsetCursor();
    }
    hostCursor_ = onHost;
    // One override at most is ours, so that nesting can never leave a stuck hourglass.
    const bool override = p != Pointer::Normal && !onHost;
    const QCursor cursor = frame != 0 ? waitPointer(frame) : QCursor(Qt::WaitCursor);
    if (override && overriding_) {
        QApplication::changeOverrideCursor(cursor);
    } else if (override) {
        QApplication::setOverrideCursor(cursor);
    } else if (overriding_) {
        QApplication::restoreOverrideCursor();
    }
    overriding_ = override;
    pointer_ = p;
}

bool QtInteraction::showHelp(const HelpRequest& request) {
    // When the manual is ours, one line above it says why the analyzer's is not shown.
    QString reason;
    HelpFileCheck check;
    if (request.analyzerError) {
        reason = QObject::tr("The analyzer named no help file (%1).")
                     .arg(QString::fromStdString(*request.analyzerError).simplified());
    } else {
        check = checkHelpFile(QString::fromStdString(request.file), manualFolders_);
        reason = check.error;
    }
    QString note;
    if (!reason.isEmpty()) {
        check = ownManual(manualFolders_);
        if (!check.ok()) {
            message((reason + QLatin1Char(' ') + check.error).toStdString(), MessageKind::Warning);
            return false;
        }
        note = reason + QObject::tr(" This is the Zentra Pulse manual.");
    }
    if (!helpViewer_) helpViewer_ = std::make_unique<HelpViewer>(nullptr);
    helpViewer_->showTopic(check.path, request.topic, note);
    helpViewer_->show();
    helpViewer_->raise();
    helpViewer_->activateWindow();
    return true;
}

void QtInteraction::showModal(FormModel& form) {
    std::unique_ptr<QDialog> window;
    if (auto* profile = dynamic_cast<ProfileForm*>(&form)) {
        window = std::make_unique<ProfileWindow>(*profile, *this, window_);
    } else if (auto* pg = dynamic_cast<ConfigPGForm*>(&form)) {
        window = std::make_unique<ConfigPGDialog>(*pg, *this, window_);
    } else {
        window = makeFormDialog(form, *this, window_);
    }
    if (!window) return;
    const QPointer<QWidget> caller = window_;
    const QPointer<QWidget> host = pointerHost_;
    window_ = window.get();
    pointerHost_ = window.get();
    // The busy pointer of the opening gives way: the window is there to be used.
    setPointer(Pointer::Normal);
    if (unattended_) {
        window->show();
        if (modalScript_) modalScript_(*window);
        window->done(QDialog::Accepted);
    } else {
        window->exec();
    }
    setPointer(Pointer::Normal);
    window_ = caller;
    pointerHost_ = host;
}

}  // namespace zp::ui
