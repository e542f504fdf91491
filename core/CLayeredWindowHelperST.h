#pragma once
// Window translucency by percentage, for toast popups that fade and skinned
// frames. Every Qt window can be translucent, so there is no style to add.
//
// A window is a QWindow or a top-level QWidget. A widget has no QWindow
// before it is first shown, so it gets its opacity through its
// "windowOpacity" property, which it keeps and hands to its window when that
// is made; the core reaches it without linking Qt Widgets.
// User-interface thread only (it touches windows).

class QObject;

class CLayeredWindowHelperST {
public:
    static constexpr int kOpaquePercentage = 100;
    static constexpr int kOpaqueAlpha = 255;

    CLayeredWindowHelperST() = default;
    virtual ~CLayeredWindowHelperST() = default;

    // Nothing to prepare on Qt; false for anything but a window or widget.
    bool AddLayeredStyle(QObject* window);
    // Sets the window's opacity to AlphaForPercentage(percentage) / 255.
    // False for anything but a window or widget.
    bool SetTransparentPercentage(QObject* window, unsigned char percentage);

    // The constant alpha for a percentage: above 100 counts as 100, below 0
    // as 0; percentage * 255 / 100 rounded down.
    static int AlphaForPercentage(int percentage);
};
