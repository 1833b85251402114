#pragma once
// The actions on the main window's dialogs: the pulse generator table, receiver gains, the pulse
// configuration summary and the About box.

#include "cli_actions.h"

namespace zp::app {

// pg [ROW] KEY=VALUE...: the pulse generator dialog, the named cells edited, OK pressed.
Action parsePg(WordCursor& cursor);
// gains NAME=CODE...: the receiver gain dialog, the named frames set, OK pressed.
Action parseGains(WordCursor& cursor);
// summary: the pulse configuration summary as the window shows it.
Action parseSummary(WordCursor& cursor);
// about: the About box's title and version.
Action parseAbout(WordCursor& cursor);

}  // namespace zp::app
