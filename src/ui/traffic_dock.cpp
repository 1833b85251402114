/*
 * Builds the dock's bar (filter list, Pause, Clear, Copy) above a read-only text, then polls the
 * trace every kTickMs through a TrafficLog. Each control and each tick change the log and then
 * call showUpdate. showUpdate takes the log's pending TrafficUpdate and applies it to the text,
 * either as a full replacement or as trimmed top lines, appended lines and a rewritten header
 * line. The filter list keeps All and Analyzer first and Errors only last, with generator entries
 * inserted between them.
 */
#include "ui/traffic_dock.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "instruments/io_trace.h"

namespace zp::ui {
namespace {

// These are the item data roles of the filter list: the TrafficKind as an int, and for generator
// entries the bus address. Other entries carry no address, which toInt reads as 0.
constexpr int kKindRole = Qt::UserRole;
constexpr int kAddressRole = Qt::UserRole + 1;

// The lines are joined by newlines with no trailing one, because appendPlainText starts a new
// block itself.
QString joined(const std::vector<std::string>& lines) {
    QString text;
    for (const auto& line : lines) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QString::fromStdString(line);
    }
    return text;
}

}  // namespace

TrafficDock::TrafficDock(const IoTrace* trace, const std::vector<int>& addresses, QWidget* parent)
    : QDockWidget(tr("Instrument Traffic"), parent), trace_(trace) {
    setObjectName(QStringLiteral("dock_Traffic"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* bar = new QHBoxLayout;
    filter_ = new QComboBox;
    filter_->setObjectName(QStringLiteral("cbo_TrafficFilter"));
    filter_->addItem(tr("All"), static_cast<int>(TrafficKind::All));
    filter_->addItem(tr("Analyzer"), static_cast<int>(TrafficKind::Analyzer));
    filter_->addItem(tr("Errors only"), static_cast<int>(TrafficKind::Errors));
    // The generators passed in are listed before any traffic arrives; turning them into a set
    // folds duplicates.
    listAddresses({addresses.begin(), addresses.end()});
    pause_ = new QPushButton(tr("Pause"));
    pause_->setObjectName(QStringLiteral("b_TrafficPause"));
    pause_->setCheckable(true);
    auto* clear = new QPushButton(tr("Clear"));
    clear->setObjectName(QStringLiteral("b_TrafficClear"));
    auto* copy = new QPushButton(tr("Copy"));
    copy->setObjectName(QStringLiteral("b_TrafficCopy"));
    bar->addWidget(filter_, 1);
    bar->addWidget(pause_);
    bar->addWidget(clear);
    bar->addWidget(copy);
    column->addLayout(bar);

    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("txt_Traffic"));
    text_->setReadOnly(true);
    text_->setUndoRedoEnabled(false);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The log keeps the text to its bound; this only backs that up (the header is one more line).
    text_->setMaximumBlockCount(static_cast<int>(TrafficLog::kDefaultBound) + 1);
    column->addWidget(text_, 1);
    setWidget(body);

    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { chooseFilter(); });
    connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        log_.setPaused(on);
        showUpdate();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        log_.clear();
        showUpdate();
    });
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(QString::fromStdString(log_.text())); });
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(kTickMs);
    // A first poll runs at once, so the text does not stay empty until the first tick.
    poll();
}

void TrafficDock::poll() {
    if (trace_ != nullptr) log_.poll(*trace_);
    listAddresses(log_.addresses());
    showUpdate();
}

// "Generator N" entries sit in address order between Analyzer and Errors only.
void TrafficDock::listAddresses(const std::set<int>& addresses) {
    for (const int address : addresses) {
        // listed_ remembers every address already added, so a later poll that sees the same
        // address adds nothing.
        if (!listed_.insert(address).second) continue;
        // Index 2 is the first slot after All and Analyzer. The loop stops before the last item,
        // Errors only, after passing every generator with a lower address. Example: with 11 and 13
        // listed the list is All, Analyzer, Generator 11, Generator 13, Errors only, and address
        // 12 stops at index 3.
        int at = 2;
        while (at < filter_->count() - 1 && filter_->itemData(at, kAddressRole).toInt() < address)
            ++at;
        filter_->insertItem(at, tr("Generator %1").arg(address),
                            static_cast<int>(TrafficKind::Generator));
        filter_->setItemData(at, address, kAddressRole);
    }
}

void TrafficDock::chooseFilter() {
    const int i = filter_->currentIndex();
    // For All, Analyzer and Errors only, the address reads as 0.
    log_.setFilter({static_cast<TrafficKind>(filter_->itemData(i, kKindRole).toInt()),
                    filter_->itemData(i, kAddressRole).toInt()});
    showUpdate();
}

void TrafficDock::showUpdate() {
    const TrafficUpdate update = log_.takeUpdate();
    // When nothing changed, the text is left alone.
    if (update.empty()) return;
    // A reset rebuilds the whole text from the log and scrolls to its end.
    if (update.reset) {
        text_->setPlainText(QString::fromStdString(log_.text()));
        text_->moveCursor(QTextCursor::End);
        return;
    }
    // Trimmed before the batch goes in, or the text's own block limit would trim it first.
    QTextCursor cursor(text_->document());
    if (update.dropTop > 0) {
        // A header line, when present, is stepped over, so the blocks removed are the dropTop
        // oldest lines below it.
        if (update.hadHeader) cursor.movePosition(QTextCursor::NextBlock);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                            static_cast<int>(update.dropTop));
        cursor.removeSelectedText();
    }
    if (!update.append.empty()) text_->appendPlainText(joined(update.append));
    // When a header is already in place, its first block is selected and overwritten. Otherwise
    // the header goes in at the start, followed by a block break unless the text was empty, so it
    // stays on a line of its own.
    if (!update.header.empty()) {
        cursor.movePosition(QTextCursor::Start);
        if (update.hadHeader) {
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(QString::fromStdString(update.header));
        } else {
            const bool alone = text_->document()->isEmpty();
            cursor.insertText(QString::fromStdString(update.header));
            if (!alone) cursor.insertBlock();
        }
    }
}

}  // namespace zp::ui
