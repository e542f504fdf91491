#pragma once
// Switches a window between Hangul and alphanumeric input. The desktop's
// input method (ibus, fcitx) keeps its own Hangul mode, which no program can
// set; what a window can do is tell it through its input-method hints which
// input it prefers: without Qt::ImhPreferLatin the window prefers native
// (Hangul) input, with it alphanumeric input.
// User-interface thread only.

class QWidget;

class CIMM {
public:
    virtual ~CIMM() = default;

    // Clears the Latin preference unless the window prefers native input
    // already; a null window is left alone.
    static void SetNativeMode(QWidget* window);
    // Sets the Latin preference, only when the window prefers native input.
    static void SetAlphanumericMode(QWidget* window);
};
