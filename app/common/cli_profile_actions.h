#pragma once
// The actions on the profile window: set it up and measure, show it, plot and export the profile.
// They share one open window while they follow one another.

#include "cli_actions.h"

namespace zp::app {

// profile [KEY VALUE]...: opens the window, applies the settings, measures.
Action parseProfile(WordCursor& cursor);
// show-profile: the window's state as JSON.
Action parseShowProfile(WordCursor& cursor);
// plot FILE.png: the measured profile as the window draws it.
Action parsePlot(WordCursor& cursor);
// export s1p|prn|cti FILE: the measured profile as a data file.
Action parseExport(WordCursor& cursor);

}  // namespace zp::app
