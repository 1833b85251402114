#pragma once
// A bus walked from a script in tests/<layer>/expected/, one call a line with what it must give
// after " => ": "open NAME ADDRESS [TIMEOUT-CODE [BOARD]]" gives the descriptor, "write NAME TEXT"
// (\n and \r written so), "read NAME SIZE" the quoted buffer, "clear NAME", "address NAME" the
// address; then the status word (0, ERR, ERR TIMO). NAME is a descriptor opened before, or a
// number. An InstrumentError gives "error: DESCRIPTION". The file's "BUS " lines are the trace the
// walk leaves.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "instruments/instrument_bus.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "sim/golden.h"

namespace zp::testing {

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

inline std::string withControls(std::string text) {
    replaceAll(text, "\\n", "\n");
    replaceAll(text, "\\r", "\r");
    return text;
}

// `names` turn texts of the run (a peer's port) into the names the file uses for them.
inline void playBusScript(InstrumentBus& bus, const std::string& name,
                          const IoTrace* trace = nullptr,
                          const std::vector<std::pair<std::string, std::string>>& names = {}) {
    const std::size_t traceStart = trace ? trace->lines().size() : 0;
    std::map<std::string, std::int16_t> named;
    std::vector<std::string> wantedTrace;
    for (const std::string& line : goldenLines(name)) {
        if (line.starts_with("BUS ")) {
            wantedTrace.push_back(line);
            continue;
        }
        const std::size_t arrow = line.find(" => ");
        std::istringstream in(line.substr(0, arrow));
        std::string op, who, text;
        in >> op >> who;
        std::getline(in >> std::ws, text);
        const std::int16_t d =
            named.contains(who) ? named[who] : std::int16_t(std::atoi(who.c_str()));
        std::istringstream numbers(text);
        const std::vector<int> n{std::istream_iterator<int>(numbers), {}};
        std::string got;
        try {
            if (op == "open") {
                named[who] = bus.openDevice(n.size() > 2 ? n[2] : 0, n[0], 0,
                                            n.size() > 1 ? n[1] : 13, 1, 0);
                got = std::to_string(named[who]) + " ";
            } else if (op == "write") {
                bus.writeText(d, withControls(text));
            } else if (op == "read") {
                std::string buffer(static_cast<std::size_t>(n.at(0)), ' ');
                bus.readText(d, buffer);
                got = IoTrace::quote(buffer) + " ";
            } else if (op == "clear") {
                bus.clearDevice(d);
            } else {
                got = std::to_string(bus.addressOf(d)) + " ";
            }
        } catch (const InstrumentError& e) {
            got = "error: " + e.description() + " ";
        }
        const std::uint16_t s = bus.status();
        got += s & InstrumentBus::kStatusError ? "ERR" : "0";
        if (s & InstrumentBus::kStatusTimeout) got += " TIMO";
        EXPECT_EQ(got, arrow == std::string::npos ? "" : line.substr(arrow + 4)) << line;
    }
    if (trace) {
        std::vector<std::string> lines = trace->lines();
        lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(traceStart));
        for (std::string& line : lines)
            for (const auto& [text, as] : names) replaceAll(line, text, as);
        EXPECT_EQ(lines, wantedTrace) << name;
    }
}

}  // namespace zp::testing
