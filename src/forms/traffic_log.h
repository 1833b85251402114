#pragma once
// The Instrument Traffic view as a model: the newest lines of the I/O trace, a filter, pause and
// clear. The view polls it on a timer, so instrument code never waits on a widget, and it hands
// the view one batch per poll.

#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

class IoTrace;

enum class TrafficKind { All, Analyzer, Generator, Errors };

struct TrafficFilter {
    TrafficKind kind = TrafficKind::All;
    int address = 0;  // the generator's, for TrafficKind::Generator
};

// Whether a trace line passes the filter. Analyzer: ANA and SCPI lines. Generator: the BUS lines
// of its address. Errors: failing ANA calls, BUS timeout and error events, SCPI messages without
// a reply or whose error entry is not 0.
bool passes(const TrafficFilter& filter, std::string_view line);

// What the view does to its text after a poll: start again from text(), or drop the header line
// and `dropTop` lines from the top, append `append` and put `header` (when not empty) on top.
struct TrafficUpdate {
    bool reset = false;
    std::size_t dropTop = 0;
    std::vector<std::string> append;
    std::string header;
    bool hadHeader = false;  // the view's first line is the header that `header` replaces
    bool empty() const { return !reset && dropTop == 0 && append.empty() && header.empty(); }
};

class TrafficLog {
  public:
    static constexpr std::size_t kDefaultBound = 5000;
    explicit TrafficLog(std::size_t bound = kDefaultBound);

    // Takes the lines the trace got since the last poll (all of them again after the trace was
    // cleared). Kept even while paused; the oldest go beyond the bound.
    void poll(const IoTrace& trace);
    void add(std::vector<std::string> lines);

    void setFilter(TrafficFilter filter);
    const TrafficFilter& filter() const { return filter_; }
    // While paused the shown text stays as it was; resuming shows what came meanwhile. A filter
    // chosen while paused shows on resuming.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Forgets the kept lines (the trace itself keeps them); while paused the text empties too.
    void clear();

    // The shown lines: "... N earlier lines dropped" first once lines were dropped, then the kept
    // lines that pass the filter.
    std::vector<std::string> shown() const;
    // The shown lines joined by line feeds, for the clipboard.
    std::string text() const;
    // What changed in the shown text since the last call.
    TrafficUpdate takeUpdate();
    // The generator addresses seen in BUS lines so far.
    const std::set<int>& addresses() const { return addresses_; }
    std::size_t dropped() const { return dropped_; }

  private:
    std::string header() const;

    std::size_t bound_;
    std::size_t next_ = 0;  // the trace's next line number
    std::deque<std::string> kept_;
    std::size_t dropped_ = 0;
    TrafficFilter filter_;
    bool paused_ = false;
    std::vector<std::string> frozen_;  // the shown lines while paused
    std::set<int> addresses_;
    TrafficUpdate pending_;
    std::size_t viewData_ = 0;  // lines below the header in the view's text
    bool headerShown_ = false;
};

}  // namespace zp
