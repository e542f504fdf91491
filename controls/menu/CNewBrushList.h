#pragma once
// The process-wide cache of menu-bar brushes: made on first use, kept to the
// end of the process (a brush is never removed before), newest first, with
// the brush used last checked before the list is walked.
// User-interface thread only; not locked.

#include <list>
#include <memory>

#include "controls/menu/CNewBrush.h"

class MenuBackgroundHolder;

class CNewBrushList {
public:
    static CNewBrushList& Instance();

    // The cached brush of this kind and colour, made and put at the head of
    // the cache when there is none; it becomes the last brush.
    CNewBrush* Get(CNewBrush::Kind kind, SkinColorRef color);

    CNewBrush* Last() const { return last_; }
    int Count() const { return int(brushes_.size()); }

private:
    CNewBrushList() = default;

    std::list<std::unique_ptr<CNewBrush>> brushes_;
    CNewBrush* last_ = nullptr;
};

// The menu-bar brush of the theme: themes 2 and 3 solid in the button-face
// colour; themes 8 and 9 in GetTintedBarColor, solid with fewer than 256
// colours or high contrast, else the gradient pattern; other themes none.
CNewBrush* GetMenuBarBrush(int themeId);
// Gives the menu the theme's menu-bar brush as its background; nothing when
// the theme has none or the menu is null.
void ApplyMenuBarBrush(MenuBackgroundHolder* menu, int themeId);
