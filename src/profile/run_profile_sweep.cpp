// The sweep is chosen by the use of the internal generators, not by the model: a listed model
// without internal generators sweeps with its external ones.

#include "profile/profile_sweep.h"

namespace zp {

SweepOutcome runProfileSweep(Bench& bench, const SweepSettings& settings, SweepHost& host) {
    // Any value other than 0 counts as checked, as it does for Apply.
    if (settings.state.UseInternalPG != 0) return runInternalSweep(bench, settings, host);
    return runExternalSweep(bench, settings, host);
}

}  // namespace zp
