#pragma once
// The colour choices of the XP and XP tinted item drawing, and the shadow
// an open popup casts on its menu-bar item. Colours are SkinColorRef numbers
// chosen from the system values in force (MenuSystemValues).
//
// Threads: user-interface thread only.

#include <optional>

#include <QRect>

#include "skin/SkinColor.h"

class MenuBackgroundHolder;
class QPainter;

// The selection colour of the tinted look (red 255, green 238, blue 194).
inline constexpr SkinColorRef kTintedSelectionColor = 0x00C2EEFFu;
// The tinted check box: selected (red 254, green 128, blue 62) and not.
inline constexpr SkinColorRef kTintedCheckBoxSelected = 0x003E80FEu;
inline constexpr SkinColorRef kTintedCheckBoxUnselected = 0x006FC0FFu;

struct MenuXPColors {
    SkinColorRef window = 0;
    // The menu's bar colour (its own background brush's when it has one).
    SkinColorRef menuBar = 0;
    // The tinted look's darkened window colour; the window colour in the XP look.
    SkinColorRef base = 0;
    SkinColorRef itemBackground = 0;
    // The icon column; the tint in the tinted look.
    SkinColorRef iconColumn = 0;
    SkinColorRef selection = 0;
    SkinColorRef border = 0;
    SkinColorRef checkBoxSelected = 0;
    SkinColorRef checkBoxUnselected = 0;
    // The shape of a disabled image drawn without its own disabled picture.
    SkinColorRef disabledImage = 0;
    // The shadow of a raised icon or glyph of a selected item.
    SkinColorRef selectedShadow = 0;
};

// The XP look of an item of the menu (none: no particular menu).
MenuXPColors ChooseXPColors(const MenuBackgroundHolder* menu);
// The tinted look of an item on a bar or on a popup.
MenuXPColors ChooseXPTintedColors(bool bar);
// The outline of a bar item whose popup is open.
SkinColorRef OpenBarBorderColor();

// The shadow in the four pixel columns at the right of the bar item
// rectangle. With more than 256 colours, column c from the right (1 to 4)
// is the base in rows 0 to 3, DarkenColor 6c, 12c, 18c and 24c of it in rows
// 4 to 7 and DarkenColor 30c below; with 256 or fewer, columns 3 and 4 are
// the button shadow colour from row 4 down. Without a base each column's
// base is the colour already at its top.
void PaintOpenBarShadow(QPainter& painter, const QRect& itemRect, std::optional<SkinColorRef> base);
