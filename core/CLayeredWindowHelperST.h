#pragma once
// Window translucency by percentage, for toast popups that fade and skinned
// frames. Every Qt window can be translucent, so there is no style to add.
// User-interface thread only (it touches windows).

class QWindow;

class CLayeredWindowHelperST {
public:
    static constexpr int kOpaquePercentage = 100;
    static constexpr int kOpaqueAlpha = 255;

    CLayeredWindowHelperST() = default;
    virtual ~CLayeredWindowHelperST() = default;

    // Nothing to prepare on Qt; false only for no window.
    bool AddLayeredStyle(QWindow* window);
    // Sets the window's opacity to AlphaForPercentage(percentage) / 255.
    // False for no window.
    bool SetTransparentPercentage(QWindow* window, unsigned char percentage);

    // The constant alpha for a percentage: above 100 counts as 100, below 0
    // as 0; percentage * 255 / 100 rounded down.
    static int AlphaForPercentage(int percentage);
};
