#pragma once
// The title operation of every menu theme: paints the title item (the
// separator at position 0 that carries title flags) straight onto the
// record's painter, horizontal or vertical along the popup's left edge, on
// a caption-coloured, gradient or rounded background, with an optional
// frame, centring and groove.
//
// Threads: user-interface thread only.

class CNewMenu;
struct MenuDrawItemRecord;

void DrawItemTitle(CNewMenu& menu, MenuDrawItemRecord& record, bool bar);
