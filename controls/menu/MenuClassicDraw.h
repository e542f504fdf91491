#pragma once
// The classic draw operations: DrawItemClassic (themes 0 and 1, raised icons
// and sunken selections on a bar) and DrawItemFlatBar (themes 4 and 5: the
// classic popup items under a bar of flat highlighted items). The bar flag
// is true for an item on a menu bar.
//
// Threads: user-interface thread only.

class CNewMenu;
struct MenuDrawItemRecord;

void DrawItemClassic(CNewMenu& menu, MenuDrawItemRecord& record, bool bar);
void DrawItemFlatBar(CNewMenu& menu, MenuDrawItemRecord& record, bool bar);
