#pragma once
// The point-in-pulse measurement "PIP_MEAS" on channel 32: its set-up before a sweep, the block
// read of its data and its removal after a sweep. Each analyzer call is one step of the frame.

#include <cstdint>
#include <optional>
#include <string>

#include "profile/profile_sweep.h"
#include "profile/sweep_frame.h"

namespace zp {

// One command through the analyzer's command parser; returns the reply.
std::string sendCommand(AnalyzerApplication& app, const std::string& command);

// SSetupPIPMeas: channel 32 copied from the start channel and set for the sweep's points, the
// measurement defined (or re-targeted when the catalog has it), correction and sweep mode set.
// `measurement` is the one active when the sweep started (its argument-less operation is made
// on it); a missing one fails that step.
void SSetupPIPMeas(SweepFrame& frame, const SweepSettings& settings, bool correctionOn,
                   Measurement* measurement);

// Selects the measurement and reads "CALC32:DATA? SDATA" for the points. Nothing when the query
// was skipped or the sweep has failed (a bad reply fails it).
std::optional<ProfileData> readProfileData(SweepFrame& frame, std::int64_t points);

// "CALC32:PAR:DEL 'PIP_MEAS'".
void deletePipMeasurement(SweepFrame& frame);

}  // namespace zp
