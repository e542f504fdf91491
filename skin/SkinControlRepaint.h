#pragma once
// Repaints the parent's area under a control, so a control whose background
// changed (or became see-through) never shows what it drew before.
// User-interface thread only.

#include <QWidget>

namespace skin {

inline void repaintParentUnder(QWidget& control) {
    if (QWidget* parent = control.parentWidget())
        parent->update(control.geometry());
    else
        control.update();
}

}  // namespace skin
