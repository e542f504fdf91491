#pragma once
// Helpers on the client's windows: finding a menu item or a top-level window
// by part of its text, and bringing a window to the front.
// UI thread only; reentrant.

#include <QString>

#include "platform/WindowHandle.h"

class QMenu;

namespace platform {
class ProgramBus;
}

// How much of a menu item's text the search reads: the code page 949 bytes
// that fit a 50-byte buffer with its closing zero.
inline constexpr qsizetype kMenuItemTextBytes = 49;
// How much of a window's title the search reads, in characters.
inline constexpr int kWindowTitleSearchChars = 99;

// The position of the first item (fromFirst) or the last item whose text
// contains text; separators and items without text hold their positions
// but never match. -1 when none does.
int FindMenuItemByText(const QMenu* menu, const QString& text, bool fromFirst);

// The first of the suite's top-level windows whose title (its first
// kWindowTitleSearchChars characters) contains text. With a bus, the
// windows the bus lists for every program of the suite are searched (the
// bus matches the whole title); then, or without a bus, this program's
// windows in the order they were adapted. The null handle when none matches.
platform::WindowHandle FindWindowByTitlePart(const QString& text,
                                             const platform::ProgramBus* bus = nullptr);

// Raises and activates the window of this program with that handle; false
// when the handle is no live window of this program.
bool ForceForegroundWindow(platform::WindowHandle window);
