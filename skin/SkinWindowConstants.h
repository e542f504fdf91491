#pragma once
// The numbers of skin controls and skinned frames: window styles, the
// caption buttons' command ids and the hit-test codes of the sizing band.

namespace skin {

// Control ids of the caption buttons; a click arrives as WM_COMMAND with the
// id in wParam.
inline constexpr int kCommandClose = 5700;
inline constexpr int kCommandMaximize = 5701;
inline constexpr int kCommandMinimize = 5702;
inline constexpr int kCommandRestore = 5703;

// Window style bits that skin controls read from the style they are given:
// a child window, shown once created. 0 as a style means both.
inline constexpr unsigned kStyleChild = 0x40000000u;
inline constexpr unsigned kStyleVisible = 0x10000000u;
// Reached by the Tab key; without it a control takes the focus only when clicked.
inline constexpr unsigned kStyleTabStop = 0x00010000u;

// Where a point of a frame lies for sizing, with the desktop's hit-test
// values.
enum FrameHit : int {
    kHitNowhere = 0,
    kHitLeft = 10,
    kHitRight = 11,
    kHitTop = 12,
    kHitTopLeft = 13,
    kHitTopRight = 14,
    kHitBottom = 15,
    kHitBottomLeft = 16,
    kHitBottomRight = 17,
};

}  // namespace skin
