#pragma once
// The pulse profile sweep: one receiver IF gate moved from a start delay to a stop delay in fixed
// steps, one reading per delay, read back in one block at the end. Two ways to step the gate:
// an external generator that gets a new delay before every point, or the analyzer's internal
// pulse generator that steps the delay itself during one triggered sweep of channel 32.
//
// The procedures take what they read of the window as a value (SweepSettings, captured when the
// sweep starts) plus a SweepHost for what they read afresh or report while they run; they never
// touch the window or the program-wide state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pulsed_module.h"
#include "instruments/analyzer_frame.h"
#include "instruments/bench.h"

namespace zp {

// One measured point: the complex reading of the point-in-pulse measurement.
struct ProfilePoint {
    double re = 0.0;
    double im = 0.0;
    bool operator==(const ProfilePoint&) const = default;
};
using ProfileData = std::vector<ProfilePoint>;

// What the sweep takes from the window when it starts. Edits made while it runs do not change
// how many points it takes, what it measures or how the reply is parsed.
struct SweepSettings {
    PulsedModule state;             // table rows, UseInternalPG, gated solve times, four-port flags
    std::string param;              // the measured parameter's text, e.g. "A" or "S21"
    int paramIndex = 0;             // its list index (kept with the data)
    bool srcPortEnabled = true;     // the source port list is enabled (a single receiver)
    int srcPortIndex = 0;           // 0 = "Source Port 1"
    double cwFrequency = 0.0;       // Hz
    std::int64_t stepCount = 0;     // points = stepCount + 1
    bool modeChecked = false;       // "Fast Mode" (external) / "Continuous Sweep" (internal)
    bool noSWGating = false;        // the main window's "No SW Gating" mark
    double highestGateDelay = 0.0;  // the largest delay among the enabled gates, s
};

// What the sweep reads afresh, and reports, while it runs. The window implements it.
class SweepHost {
  public:
    virtual ~SweepHost() = default;
    // Start and step of the test gate, s, read at every point.
    virtual double start() = 0;
    virtual double step() = 0;
    // "Couple Gates" checked and enabled, and the reference gate's offset from the test gate.
    virtual bool coupled() = 0;
    virtual double coupleOffset() = 0;
    // A gate row's width and delay fields (reference delay before the sweep, restore after it).
    virtual double gateWidth(int row) = 0;
    virtual double gateDelay(int row) = 0;
    // Advances the wait pointer and lets the event loop run: Stop can be pressed here.
    virtual void yield() = 0;
    // True once the person asked the running sweep to stop.
    virtual bool stopRequested() = 0;
    // The progress bar: shown with its maximum, set per point, hidden at the end.
    virtual void progressStart(std::int64_t maximum) = 0;
    virtual void progress(std::int64_t value) = 0;
    virtual void progressEnd() = 0;
    // A complete data read: the window keeps the data, draws them and enables Save Data.
    virtual void dataRead(const ProfileData& data) = 0;
};

enum class SweepPath { External, Internal };

struct SweepOutcome {
    // The last complete data read, if any (the window already had it through dataRead).
    std::optional<ProfileData> data;
    int completedSweeps = 0;
    bool aborted = false;  // ended by Stop ("Measurement Aborted" on the external path)
    // What ended the sweep when it did not complete; the window shows its description.
    std::optional<ProcedureFailure> failure;
};

// The points rule: nothing when 2 to 16000 points, else the message to show.
std::optional<std::string> pointsRuleRefusal(std::int64_t stepCount);

// Chooses the path by UseInternalPG and runs it. A refusal by the points rule touches no
// instrument.
SweepOutcome runProfileSweep(Bench& bench, const SweepSettings& settings, SweepHost& host);
SweepOutcome runExternalSweep(Bench& bench, const SweepSettings& settings, SweepHost& host);
SweepOutcome runInternalSweep(Bench& bench, const SweepSettings& settings, SweepHost& host);

}  // namespace zp
