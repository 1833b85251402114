#pragma once
// The profile plot as a PNG file, drawn offscreen: for the command line, which has no screen.

#include <optional>
#include <string>

#include "profile/trace_display.h"

namespace zp::ui {

inline constexpr int kPlotImageWidth = 800;
inline constexpr int kPlotImageHeight = 450;

// Draws the display into a PNG file; nothing on success, else why it failed. Starts a GUI
// application on the offscreen platform for the drawing when the program has none.
std::optional<std::string> writePlotImage(const TraceDisplay& display, const std::string& file,
                                          int width = kPlotImageWidth,
                                          int height = kPlotImageHeight);

}  // namespace zp::ui
