/*
 * Builds each trace line in one fixed text form and sends them all through add. Analyzer calls
 * start with "ANA", bus traffic with "BUS <address>", and messages to a networked analyzer with
 * "SCPI". Replies follow " -> " and failures follow " !! " with their escaped text. Under one
 * mutex, add appends the line to the in-memory list and, once a file is open, writes and flushes
 * the same line there. Readers take the same mutex and get copies, so a viewer can follow the
 * trace while other threads add to it.
 */
#include "instruments/io_trace.h"

#include <cstdio>
#include <stdexcept>

#include "core/text.h"

namespace zp {

namespace {

// Escapes without the surrounding quotes, so error descriptions stay on one line too.
void appendEscaped(std::string& out, std::string_view text) {
    // Forwards to the shared escaper in its Hex style; the quotes are added only by quote.
    zp::appendEscaped(out, text, EscapeStyle::Hex);
}

// Object "Channel", operation "setIfBandwidth" and arguments "1000" give "ANA
// Channel.setIfBandwidth(1000)". The arguments go in as passed, neither escaped nor quoted, so the
// caller formats them.
std::string callText(std::string_view object, std::string_view operation,
                     std::string_view arguments) {
    std::string line = "ANA ";
    line.append(object).append(".").append(operation).append("(").append(arguments).append(")");
    return line;
}

}  // namespace

std::string IoTrace::quote(std::string_view text) {
    std::string out = "\"";
    appendEscaped(out, text);
    out += '"';
    return out;
}

void IoTrace::analyzerCall(std::string_view object, std::string_view operation,
                           std::string_view arguments, std::string_view reply) {
    std::string line = callText(object, operation, arguments);
    // An empty reply means there is none, so a command that returns nothing has no arrow.
    if (!reply.empty()) line.append(" -> ").append(reply);
    add(std::move(line));
}

void IoTrace::analyzerError(std::string_view object, std::string_view operation,
                            std::string_view arguments, std::string_view description) {
    std::string line = callText(object, operation, arguments);
    line += " !! ";
    // The description is escaped but not quoted, unlike bus and SCPI texts.
    appendEscaped(line, description);
    add(std::move(line));
}

void IoTrace::busWrite(int address, std::string_view text) {
    // The text is quoted and escaped, so a line end inside it cannot split the trace line.
    add("BUS " + std::to_string(address) + " W " + quote(text));
}

void IoTrace::busRead(int address, std::string_view text) {
    add("BUS " + std::to_string(address) + " R " + quote(text));
}

void IoTrace::scpiMessage(std::string_view sent, std::string_view reply) {
    add("SCPI " + quote(sent) + " -> " + quote(reply));
}

void IoTrace::scpiFailure(std::string_view sent, std::string_view reason) {
    std::string line = "SCPI " + quote(sent) + " !! ";
    appendEscaped(line, reason);
    add(std::move(line));
}

void IoTrace::busEvent(int address, std::string_view event) {
    std::string line = "BUS " + std::to_string(address) + " ";
    appendEscaped(line, event);
    add(std::move(line));
}

std::vector<std::string> IoTrace::lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can go through it without holding the lock.
    return lines_;
}

std::size_t IoTrace::lineCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::vector<std::string> IoTrace::linesFrom(std::size_t first) const {
    std::lock_guard lock(mutex_);
    if (first >= lines_.size()) return {};
    return {lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end()};
}

void IoTrace::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void IoTrace::openFile(const std::string& path) {
    // Opened before the lock is taken, and truncated. If the open fails, the exception leaves any
    // earlier file_ in place. Lines already held are not written to the new file.
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write the I/O trace to '" + path + "'");
    std::lock_guard lock(mutex_);
    file_ = std::move(file);
}

bool IoTrace::fileFailed() const {
    std::lock_guard lock(mutex_);
    // A trace without a file never counts as failed. Once a write fails, the stream stays not
    // good, so this stays true.
    return file_.is_open() && !file_.good();
}

void IoTrace::add(std::string line) {
    std::lock_guard lock(mutex_);
    if (file_.is_open()) {
        // Flushed line by line so that a crashed run still leaves its trace behind.
        file_ << line << '\n';
        file_.flush();
    }
    // The line is kept in memory even when the file write failed.
    lines_.push_back(std::move(line));
}

}  // namespace zp
