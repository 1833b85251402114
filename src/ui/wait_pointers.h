#pragma once
// The wait pointer of a running sweep: three frames of an hourglass whose sand runs down, advanced
// one frame per point so the person sees the sweep is alive. Drawn here, not loaded from files.

#include <QCursor>
#include <QPixmap>

namespace zp::ui {

inline constexpr int kWaitPointerSize = 32;
inline constexpr int kWaitHotX = 11;
inline constexpr int kWaitHotY = 15;

// Frame 1 to 3 (others give frame 1).
QPixmap waitFrame(int frame);
QCursor waitPointer(int frame);

}  // namespace zp::ui
