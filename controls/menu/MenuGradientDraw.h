#pragma once
// The gradient look of menu items (themes 6 and 7): its colour choices and
// its draw operation.
//
// Threads: user-interface thread only.

#include "controls/menu/MenuItemRecords.h"
#include "skin/SkinColor.h"

class CNewMenu;

struct MenuGradientColors {
    SkinColorRef menu = 0;  // the menu background colour, no particular menu
    SkinColorRef background = 0;
    // The three-dimensional outlines: button text in high contrast.
    SkinColorRef dark = 0;
    SkinColorRef light = 0;
    SkinColorRef inactiveBarText = 0;
    SkinColorRef disabled = 0;
    // The vertical gradients of an item and of its selection.
    SkinColorRef itemFrom = 0;
    SkinColorRef itemTo = 0;
    SkinColorRef selectionFrom = 0;
    SkinColorRef selectionTo = 0;
};

MenuGradientColors ChooseGradientColors(bool bar);

void DrawItemGradient(CNewMenu& menu, MenuDrawItemRecord& record, bool bar);
