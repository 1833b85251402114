/*
 * Implements Interaction for the command line: messages and questions print as one line each, file
 * dialogs return the file the running action set, once, and help requests are kept for later.
 * Messages are also collected so the running action can tell whether it failed.
 */
#include "console_interaction.h"

#include <utility>

namespace zp::app {

std::string ConsoleInteraction::oneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    bool pendingBlank = false;
    // Example: "a\r\nb" gives "a b"; breaks at the start or end add nothing, and no second blank
    // follows a blank already there.
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            // A blank is pending only when text came before the break.
            pendingBlank = !line.empty();
            continue;
        }
        if (pendingBlank && line.back() != ' ') line += ' ';
        pendingBlank = false;
        line += c;
    }
    return line;
}

void ConsoleInteraction::message(const std::string& text, MessageKind) {
    std::string line = oneLine(text);
    out_ << "message: " << line << '\n';
    messages_.push_back(std::move(line));
}

bool ConsoleInteraction::ask(const std::string& text) {
    // The answer is fixed for the run by answerYes_.
    out_ << "question: " << oneLine(text) << " -> " << (answerYes_ ? "yes" : "no") << '\n';
    return answerYes_;
}

std::optional<std::string> ConsoleInteraction::chooseOpenFile(const std::string&) {
    // The file is cleared as it is returned, so a second dialog counts as cancelled.
    return std::exchange(nextFile_, std::nullopt);
}

std::optional<SaveFileChoice> ConsoleInteraction::chooseSaveFile(const std::string&) {
    std::optional<std::string> file = std::exchange(nextFile_, std::nullopt);
    if (!file) return std::nullopt;
    // The filter entry goes back to 1 for the next save.
    return SaveFileChoice{std::move(*file), std::exchange(nextFilterEntry_, 1)};
}

bool ConsoleInteraction::showHelp(const HelpRequest& request) {
    if (request.analyzerError) {
        // The analyzer's error becomes a warning message, and false tells the caller nothing was
        // shown.
        message(*request.analyzerError, MessageKind::Warning);
        return false;
    }
    help_ = request;
    return true;
}

std::vector<std::string> ConsoleInteraction::takeMessages() {
    return std::exchange(messages_, {});
}

std::optional<HelpRequest> ConsoleInteraction::takeHelpRequest() {
    return std::exchange(help_, std::nullopt);
}

}  // namespace zp::app
