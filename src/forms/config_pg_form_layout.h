#pragma once
// The designed geometry of the pulse generator dialog in twips. Controls inside a frame are placed
// relative to that frame; both frames start at the window's top, so their tops are the window's.
// A four-port analyzer adds a sixth row: the frames and the window grow by one row pitch and the
// check boxes and buttons move down by the same amount.

#include "forms/controls.h"

namespace zp::pg_layout {

inline constexpr int kRowPitch = 360;
inline constexpr int kDesignedRows = 5;

inline constexpr Geometry kWindow{0, 0, 11160, 4305};
inline constexpr Geometry kConfigFrame{120, 0, 6000, 2895};
inline constexpr Geometry kIntGatesFrame{6240, 0, 4680, 2895};

inline constexpr int kHeadingTop = 240;
inline constexpr int kHeadingHeight = 195;
inline constexpr int kFirstRowTop = 480;
inline constexpr int kFieldHeight = 315;
inline constexpr int kBoxBelowField = 30;  // labels, check boxes and option buttons
inline constexpr int kBoxHeight = 255;

// A column: its left edge and width inside its frame.
struct Column {
    int left;
    int width;
};
inline constexpr Column kGateLabel{120, 1200};
inline constexpr Column kPGOutput{1380, 1200};
inline constexpr Column kGpib{2700, 840};
inline constexpr Column kOutput{3660, 720};
inline constexpr Column kMaster{4500, 600};
inline constexpr Column kEnabled{5160, 720};
inline constexpr Column kHigh{120, 1080};
inline constexpr Column kLow{1320, 1080};
inline constexpr Column kImp{2520, 1320};
inline constexpr Column kComp{3960, 600};

// The check boxes below the rows: "Using Internal Pulse Generators" and "... Zentra gates" in the
// configuration frame, "... Modulators" in the internal gates frame.
inline constexpr int kCheckTop = 2520;
inline constexpr Column kIntPGBox{120, 3120};
inline constexpr Column kIntGatesBox{3300, 2580};
inline constexpr Column kIntModBox{120, 2880};

inline constexpr int kButtonTop = 3240;
inline constexpr int kButtonWidth = 1080;
inline constexpr int kButtonHeight = 375;
inline constexpr int kHelpLeft = 120;
inline constexpr int kCancelLeft = 8640;
inline constexpr int kOKLeft = 9840;

constexpr Geometry heading(Column c) {
    return {c.left, kHeadingTop, c.width, kHeadingHeight};
}
constexpr Geometry field(Column c, int row) {
    return {c.left, kFirstRowTop + kRowPitch * row, c.width, kFieldHeight};
}
constexpr Geometry box(Column c, int row) {
    return {c.left, kFirstRowTop + kRowPitch * row + kBoxBelowField, c.width, kBoxHeight};
}
constexpr Geometry checkBelowRows(Column c) {
    return {c.left, kCheckTop, c.width, kBoxHeight};
}
constexpr Geometry button(int left) {
    return {left, kButtonTop, kButtonWidth, kButtonHeight};
}

}  // namespace zp::pg_layout
