#pragma once
// The measure operations of the menu themes: the classic one (themes 0, 1,
// 4, 5), the gradient one (6, 7) and the XP one (2, 3, 8, 9). Each sets the
// record's item width and height from the item's text in the menu font, the
// menu's icon size and the system metrics of MenuSystemValues. The bar flag
// is true for an item on a menu bar.
//
// Threads: user-interface thread only.

class CNewMenu;
struct MenuMeasureItemRecord;

void MeasureItemClassic(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar);
void MeasureItemGradient(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar);
void MeasureItemXP(CNewMenu& menu, MenuMeasureItemRecord& record, bool bar);
