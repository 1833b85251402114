#pragma once
// The designed geometry of the profile window in twips. Controls inside a frame are placed
// relative to that frame. A four-port analyzer adds a sixth gate row: the gate frame grows by one
// row pitch and everything below it moves down by the same amount.

#include "forms/controls.h"

namespace zp::profile_layout {

inline constexpr int kRowPitch = 360;
inline constexpr int kDesignedRows = 5;

inline constexpr int kWindowWidth = 9360;
inline constexpr int kWindowHeight = 7290;

// The trace fills the top; "Show Gates" shrinks it so that the gate frame below shows.
inline constexpr Geometry kTrace{120, 120, 9000, 3975};
inline constexpr int kTraceWithGates = 1920;

// Gate frame and its contents.
inline constexpr Geometry kGatesFrame{120, 2100, 9000, 2175};
inline constexpr Geometry kWidthHeading{1680, 120, 1455, 195};
inline constexpr Geometry kDelayHeading{3240, 120, 1455, 195};
inline constexpr int kFirstFieldTop = 360;
inline constexpr int kLabelBelowField = 30;
inline constexpr Geometry kSourceLabel{120, 0, 1455, 255};  // row 0: longer caption
inline constexpr int kGateLabelLeft = 600;
inline constexpr int kGateLabelWidth = 975;
inline constexpr int kLabelHeight = 255;
inline constexpr int kWidthFieldLeft = 1680;
inline constexpr int kDelayFieldLeft = 3240;
inline constexpr int kFieldWidth = 1455;
inline constexpr int kFieldHeight = 315;
inline constexpr Geometry kDutyCycleFrame{4920, 240, 2400, 1800};
inline constexpr Geometry kDutyCycleLabel{120, 240, 2160, 1440};
inline constexpr Geometry kApplyButton{7440, 360, 1440, 495};

// Lower frames.
inline constexpr Geometry kXaxisFrame{120, 4320, 3600, 2040};
inline constexpr Geometry kStartLabel{120, 330, 1200, 255};
inline constexpr Geometry kStopLabel{120, 690, 1200, 255};
inline constexpr Geometry kStepLabel{120, 1050, 1200, 255};
inline constexpr Geometry kStartField{1440, 300, kFieldWidth, kFieldHeight};
inline constexpr Geometry kStopField{1440, 660, kFieldWidth, kFieldHeight};
inline constexpr Geometry kStepField{1440, 1020, kFieldWidth, kFieldHeight};
inline constexpr Geometry kNumPointsCaption{120, 1410, 1560, 255};
inline constexpr Geometry kNumPointsCount{1680, 1410, 1200, 255};
inline constexpr Geometry kProgressBar{120, 1710, 3360, 240};

inline constexpr Geometry kMeasParmsFrame{3840, 4320, 3600, 2040};
inline constexpr Geometry kParamLabel{120, 330, 720, 255};
inline constexpr Geometry kParamList{840, 300, 960, 315};
inline constexpr Geometry kSrcPortList{1920, 300, 1560, 315};
inline constexpr Geometry kCwLabel{120, 690, 960, 255};
inline constexpr Geometry kCwField{1080, 660, kFieldWidth, kFieldHeight};
inline constexpr Geometry kCoupledBox{120, 1050, 1560, 255};
inline constexpr Geometry kModeBox{1800, 1050, 1680, 255};
inline constexpr Geometry kFormatFrame{120, 1380, 3360, 540};
inline constexpr int kFormatTop = 220;
inline constexpr int kFormatLeft[3] = {120, 1200, 2280};
inline constexpr int kFormatWidth = 1000;
inline constexpr int kFormatHeight = 255;

// The button column on the right, top to bottom.
inline constexpr int kButtonLeft = 7560;
inline constexpr int kButtonWidth = 1560;
inline constexpr int kButtonHeight = 375;
inline constexpr int kButtonTop[6] = {4440, 4830, 5205, 5635, 5970, 6360};

constexpr Geometry gateLabel(int row) {
    const int top = kFirstFieldTop + kRowPitch * row + kLabelBelowField;
    if (row == 0) return {kSourceLabel.left, top, kSourceLabel.width, kSourceLabel.height};
    return {kGateLabelLeft, top, kGateLabelWidth, kLabelHeight};
}
constexpr Geometry widthField(int row) {
    return {kWidthFieldLeft, kFirstFieldTop + kRowPitch * row, kFieldWidth, kFieldHeight};
}
constexpr Geometry delayField(int row) {
    return {kDelayFieldLeft, kFirstFieldTop + kRowPitch * row, kFieldWidth, kFieldHeight};
}
constexpr Geometry formatButton(int i) {
    return {kFormatLeft[i], kFormatTop, kFormatWidth, kFormatHeight};
}
constexpr Geometry buttonSlot(int i) {
    return {kButtonLeft, kButtonTop[i], kButtonWidth, kButtonHeight};
}

}  // namespace zp::profile_layout
