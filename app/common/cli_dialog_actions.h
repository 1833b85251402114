#pragma once
// The actions on the main window's small dialogs: receiver gains, the pulse configuration
// summary and the About box.

#include "cli_actions.h"

namespace zp::app {

// gains NAME=CODE...: the receiver gain dialog, the named frames set, OK pressed.
Action parseGains(WordCursor& cursor);
// summary: the pulse configuration summary as the window shows it.
Action parseSummary(WordCursor& cursor);
// about: the About box's title and version.
Action parseAbout(WordCursor& cursor);

}  // namespace zp::app
