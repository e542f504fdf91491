#pragma once
// The XP looks of menu items: the XP draw (themes 2 and 3), the XP tinted
// draw (themes 8 and 9) and the window-command glyph they show with a
// raised shadow. Both draws share the outline of every item draw (surface,
// bar state, disabled selection, label and accelerator, menu font) and
// differ in colours (MenuXPColors) and in how they fill.
//
// Threads: user-interface thread only.

#include <cstdint>

#include <QRect>

#include "controls/menu/MenuItemRecords.h"

class CNewMenu;
class QPainter;

void DrawItemXP(CNewMenu& menu, MenuDrawItemRecord& record, bool bar);
void DrawItemXPTinted(CNewMenu& menu, MenuDrawItemRecord& record, bool bar);

// The glyph of a window command (as DrawSystemGlyph chooses it) in the
// rectangle grown vertically to the icon height about its middle; bold for
// the default item. Grayed or inactive: gray text. Selected: first a shadow
// one pixel down and right, then the glyph one pixel up and left in menu
// text. Otherwise menu text.
void DrawSystemGlyphXP(QPainter& painter, const QRect& rect, std::uintptr_t command,
                       std::uint32_t itemState, int iconHeight);
