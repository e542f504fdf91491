#pragma once
// What the creators of skin controls share: putting a widget made without a
// parent into its parent window with the given style and control id.
// User-interface thread only.

#include <QWidget>

#include "skin/SkinWindowConstants.h"

namespace skin {

// 0 stands for a visible child.
inline unsigned effectiveStyle(unsigned style) {
    return style == 0 ? (kStyleChild | kStyleVisible) : style;
}

// False when there is no window to put the control into.
inline bool createChildControl(QWidget& control, unsigned style, QWidget* parent) {
    if (parent == nullptr)
        return false;
    control.setParent(parent);
    control.setGeometry(0, 0, 0, 0);
    control.setVisible((effectiveStyle(style) & kStyleVisible) != 0);
    return true;
}

}  // namespace skin
