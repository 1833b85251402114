#include "forms/traffic_log.h"

#include <charconv>

#include "instruments/io_trace.h"

namespace zp {

namespace {

// Where `marker` first stands outside the trace's quoted texts, or npos; a quoted argument may
// hold " !! " or " -> " itself.
std::size_t findOutsideQuotes(std::string_view line, std::string_view marker) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line.substr(i, marker.size()) == marker) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

// The address of a BUS line and the rest after it, or -1.
int busAddress(std::string_view line, std::string_view& rest) {
    if (!startsWith(line, "BUS ")) return -1;
    line.remove_prefix(4);
    int address = -1;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), address);
    if (ec != std::errc() || end == line.data() + line.size() || *end != ' ') return -1;
    rest = line.substr(static_cast<std::size_t>(end - line.data()) + 1);
    return address;
}

// A reply ends with the error entry, `+0,\"No error\"` after the last ';'; one that does not
// read as a number counts as an error too.
bool scpiFailed(std::string_view line) {
    if (findOutsideQuotes(line, " !! ") != std::string_view::npos) return true;
    const auto arrow = findOutsideQuotes(line, " -> ");
    if (arrow == std::string_view::npos) return false;
    std::string_view reply = line.substr(arrow + 5);  // past the reply's opening quote
    if (const auto semicolon = reply.rfind(';'); semicolon != std::string_view::npos)
        reply.remove_prefix(semicolon + 1);
    if (startsWith(reply, "+")) reply.remove_prefix(1);
    int number = 0;
    const auto [end, ec] = std::from_chars(reply.data(), reply.data() + reply.size(), number);
    return ec != std::errc() || end == reply.data() + reply.size() || *end != ',' || number != 0;
}

}  // namespace

bool passes(const TrafficFilter& filter, std::string_view line) {
    std::string_view rest;
    switch (filter.kind) {
        case TrafficKind::All:
            return true;
        case TrafficKind::Analyzer:
            return startsWith(line, "ANA ") || startsWith(line, "SCPI ");
        case TrafficKind::Generator:
            return busAddress(line, rest) == filter.address;
        case TrafficKind::Errors:
            if (startsWith(line, "ANA "))
                return findOutsideQuotes(line, " !! ") != std::string_view::npos;
            if (startsWith(line, "SCPI ")) return scpiFailed(line);
            return busAddress(line, rest) >= 0 && (rest == "timeout" || startsWith(rest, "error"));
    }
    return false;
}

TrafficLog::TrafficLog(std::size_t bound) : bound_(bound == 0 ? 1 : bound) {}

void TrafficLog::poll(const IoTrace& trace) {
    auto fresh = trace.linesFrom(next_);
    if (fresh.empty() && trace.lineCount() < next_) {
        next_ = 0;  // cleared
        fresh = trace.linesFrom(0);
    }
    next_ += fresh.size();
    add(std::move(fresh));
}

void TrafficLog::add(std::vector<std::string> lines) {
    const bool tracking = !paused_ && !pending_.reset;
    const std::size_t droppedBefore = dropped_;
    std::size_t goneUnseen = 0;  // from the front of pending_.append
    for (auto& line : lines) {
        std::string_view rest;
        if (const int address = busAddress(line, rest); address >= 0) addresses_.insert(address);
        if (tracking && passes(filter_, line)) pending_.append.push_back(line);
        kept_.push_back(std::move(line));
        if (kept_.size() <= bound_) continue;
        ++dropped_;
        if (tracking && passes(filter_, kept_.front())) {
            // The oldest shown line goes: from the view's text, or before the view ever got it.
            if (viewData_ > pending_.dropTop) {
                ++pending_.dropTop;
            } else {
                ++goneUnseen;
            }
        }
        kept_.pop_front();
    }
    pending_.append.erase(pending_.append.begin(),
                          pending_.append.begin() + static_cast<std::ptrdiff_t>(goneUnseen));
    if (tracking && dropped_ != droppedBefore) pending_.header = header();
    // A view left with no line of its own is simpler to fill again than to trim to nothing.
    if (tracking && viewData_ > 0 && pending_.dropTop == viewData_) pending_.reset = true;
}

void TrafficLog::setFilter(TrafficFilter filter) {
    filter_ = filter;
    pending_.reset = true;
}

void TrafficLog::setPaused(bool paused) {
    if (paused == paused_) return;
    if (paused) {
        frozen_ = shown();
    } else {
        frozen_.clear();
    }
    paused_ = paused;
    pending_ = {};
    pending_.reset = !paused;
}

void TrafficLog::clear() {
    kept_.clear();
    dropped_ = 0;
    frozen_.clear();
    pending_ = {};
    pending_.reset = true;
}

std::string TrafficLog::header() const {
    return dropped_ == 0 ? std::string()
                         : "... " + std::to_string(dropped_) + " earlier lines dropped";
}

std::vector<std::string> TrafficLog::shown() const {
    if (paused_) return frozen_;
    std::vector<std::string> lines;
    if (dropped_ > 0) lines.push_back(header());
    for (const auto& line : kept_)
        if (passes(filter_, line)) lines.push_back(line);
    return lines;
}

std::string TrafficLog::text() const {
    std::string out;
    for (const auto& line : shown()) {
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

TrafficUpdate TrafficLog::takeUpdate() {
    if (paused_ && !pending_.reset) return {};  // a Clear shows at once, even while paused
    TrafficUpdate update = std::move(pending_);
    pending_ = {};
    update.hadHeader = headerShown_;
    if (update.reset) {
        update.append.clear();
        update.dropTop = 0;
        update.header.clear();
        const auto lines = shown();
        headerShown_ = !lines.empty() && lines.front().starts_with("... ");  // no trace line does
        viewData_ = lines.size() - (headerShown_ ? 1 : 0);
    } else {
        viewData_ = viewData_ - update.dropTop + update.append.size();
        if (!update.header.empty()) headerShown_ = true;
    }
    return update;
}

}  // namespace zp
