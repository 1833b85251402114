/*
 * Checks the traffic log's line filter and its incremental view updates. FilterTable runs each
 * trace line through four filters and compares the pass bits with a table. The second test writes
 * bus lines into an IoTrace, polls a log bounded to four lines, and rebuilds a view from
 * takeUpdate alone after every poll, so the updates must always reproduce shown(); it also covers
 * pausing, clearing, a filter change and the addresses seen.
 */
#include "forms/traffic_log.h"

#include <gtest/gtest.h>

#include "instruments/io_trace.h"

namespace zp {
namespace {

// Shown by All, Analyzer, Generator 11, Errors only.
TEST(TrafficLog, FilterTable) {
    // Each expected string has one bit per filter, in the order the filters are built below. "BUS
    // 110 open" and "BUS 1 open" fail the address-11 filter, so the address is matched whole. A
    // "!!" inside a quoted argument or command does not make a line an error, while a non-zero or
    // unreadable SYST:ERR? reply does.
    const std::pair<const char*, const char*> rows[] = {
        {R"(ANA Channel[1].setIfBandwidth(1000))", "1100"},
        {R"(ANA CommandParser.parse("BAD") !! -113 Undefined header)", "1101"},
        {R"(ANA CommandParser.parse(" !! ") -> "x")", "1100"},
        {R"(SCPI "SENS1:BAND 1000;:SYST:ERR?" -> "+0,\"No error\"")", "1100"},
        {R"(SCPI "SENS1:SWE:TIME?;:SYST:ERR?" -> "1.5E-02;+0,\"No error\"")", "1100"},
        {R"(SCPI "SENS1:BAND 1E+09;:SYST:ERR?" -> "+143,\"Parameter conflict\"")", "1101"},
        {R"(SCPI "X?;:SYST:ERR?" -> "-113,\"Undefined header\"")", "1101"},
        {R"(SCPI "X?;:SYST:ERR?" -> "garbage")", "1101"},
        {R"(SCPI "A !! B;:SYST:ERR?" -> "+0,\"No error\"")", "1100"},
        {R"(SCPI "*IDN?;:SYST:ERR?" !! timeout)", "1101"},
        {R"(BUS 11 W ":SYST:ERR?\n")", "1010"},
        {R"(BUS 11 R "timeout")", "1010"},
        {R"(BUS 11 timeout)", "1011"},
        {R"(BUS 11 error connection refused)", "1011"},
        {R"(BUS 110 open)", "1000"},
        {R"(BUS 12 timeout)", "1001"},
        {R"(BUS 1 open)", "1000"},
    };
    for (const auto& [line, shown] : rows) {
        std::string got;
        for (const TrafficFilter& filter : {TrafficFilter{TrafficKind::All},
                                            {TrafficKind::Analyzer},
                                            {TrafficKind::Generator, 11},
                                            {TrafficKind::Errors}})
            got += passes(filter, line) ? '1' : '0';
        EXPECT_EQ(got, shown) << line;
    }
}

// The view's text rebuilt from the updates alone, as the dock applies them.
void apply(std::vector<std::string>& view, TrafficLog& log) {
    // A reset copies shown() whole. Otherwise dropTop lines go from just below any old header, and
    // the new lines are appended. Then a non-empty header replaces the old one or is put first.
    // Dropping before the header swap keeps the offset of one right while the old header still
    // sits at index 0.
    TrafficUpdate u = log.takeUpdate();
    if (u.reset) {
        view = log.shown();
        return;
    }
    const std::size_t top = u.hadHeader ? 1 : 0;
    view.erase(view.begin() + top, view.begin() + top + static_cast<long>(u.dropTop));
    view.insert(view.end(), u.append.begin(), u.append.end());
    if (u.header.empty()) return;
    if (u.hadHeader) view.erase(view.begin());
    view.insert(view.begin(), u.header);
}

TEST(TrafficLog, BoundPauseClearAndUpdatesFollowTheTrace) {
    IoTrace trace;
    TrafficLog log(4);
    std::vector<std::string> view;
    log.setFilter({TrafficKind::Generator, 11});
    const auto step = [&](int writes) {
        for (int i = 0; i < writes; ++i)
            trace.busWrite(11 + (static_cast<int>(trace.lineCount()) % 3 == 2), "W");
        log.poll(trace);
        apply(view, log);
        ASSERT_EQ(view, log.shown());
    };
    for (int writes : {0, 2, 1, 3, 7, 1, 0, 12}) step(writes);
    EXPECT_EQ(log.text(),
              "... 22 earlier lines dropped\nBUS 11 W \"W\"\nBUS 11 W \"W\"\nBUS 11 W \"W\"");
    log.setPaused(true);
    const std::string frozen = log.text();
    step(5);
    EXPECT_EQ(log.text(), frozen);
    log.setPaused(false);
    step(0);
    // The dropped count rises from the 22 in the header to 27 across the five writes made while
    // paused.
    EXPECT_EQ(log.dropped(), 27u);

    // After the trace and the log are both cleared, a poll while paused shows nothing. Unpaused,
    // the Errors filter picks up the one timeout line, and the addresses seen before the clears
    // are kept.
    trace.clear();
    EXPECT_EQ(trace.linesFrom(0).size(), 0u);
    trace.busEvent(12, "timeout");
    log.setPaused(true);
    log.clear();
    step(0);
    EXPECT_EQ(log.text(), "");
    log.setPaused(false);
    log.setFilter({TrafficKind::Errors});
    step(0);
    EXPECT_EQ(log.text(), "BUS 12 timeout");
    EXPECT_EQ(trace.linesFrom(1).size(), 0u);
    EXPECT_EQ(log.addresses(), (std::set<int>{11, 12}));
}

}  // namespace
}  // namespace zp
