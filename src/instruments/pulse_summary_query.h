#pragma once
// What the analyzer's internal pulse generators and signal processing module are set to on the
// current channel, read back for the pulse configuration summary.

#include <array>
#include <optional>
#include <string>

#include "instruments/bench.h"

namespace zp {

struct PulseOutputReading {
    bool on = false;
    double delay = 0.0;      // s
    double width = 0.0;      // s
    double delayStep = 0.0;  // s
};

struct PulseSummaryReading {
    double period = 0.0;                        // s
    std::array<PulseOutputReading, 4> outputs;  // generators 1 to 4
    bool pulseMode = false;                     // the signal processing module's state
};

struct PulseSummaryQuery {
    std::optional<PulseSummaryReading> reading;
    // Set when the analyzer could not be read: its error description.
    std::optional<std::string> error;
};

// Reads on a connection of its own: period, then per generator its state, delay, width and delay
// increment, then the processing module's state. Never throws for an analyzer failure: the
// failure comes back in `error`.
PulseSummaryQuery queryPulseSummary(Bench& bench);

}  // namespace zp
