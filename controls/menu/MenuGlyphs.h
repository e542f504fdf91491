#pragma once
// The glyphs of the menu themes: the check mark ("b"), the bullet ("i") and
// the window-command glyphs ("r" close, "0" minimise, "1" maximise, "2"
// restore), drawn as shapes in the painter's pen colour, and the check mark
// of an item with the item's own check bitmaps.
//
// Threads: user-interface thread only.

#include <cstdint>

#include <QChar>
#include <QPixmap>
#include <QRect>

class QPainter;

inline constexpr QChar kGlyphCheck = u'b';
inline constexpr QChar kGlyphBullet = u'i';
inline constexpr QChar kGlyphClose = u'r';
inline constexpr QChar kGlyphMinimize = u'0';
inline constexpr QChar kGlyphMaximize = u'1';
inline constexpr QChar kGlyphRestore = u'2';

// The rectangle shrinks by 2 on every side; the glyph is a square as high as
// the shrunk rectangle, centred in it, in the pen colour; bold strokes are
// thicker. Another character draws nothing.
void DrawMarlettGlyph(QPainter& painter, const QRect& rect, QChar character, bool bold);
// Gray text for a grayed or inactive item, else menu text; bold for the
// default item.
void DrawGlyph(QPainter& painter, const QRect& rect, QChar character, std::uint32_t itemState);
// The glyph of a window command (its low four bits cleared): 0xF120 "2",
// 0xF060 "r", 0xF020 "0", 0xF030 "1"; a null character for any other.
QChar SystemGlyphCharacter(std::uintptr_t command);
// The command's glyph in gray text (grayed or inactive), highlight text
// (selected) or menu text; bold for the default item. Nothing for a command
// without a glyph.
void DrawSystemGlyph(QPainter& painter, const QRect& rect, std::uintptr_t command,
                     std::uint32_t itemState);
// The check mark of an item with its own check bitmaps (null when it has
// none). 0 and nothing drawn when the item is not checked and has no
// unchecked bitmap; else 1.
int DrawCheckMark(QPainter& painter, const QRect& rect, const QPixmap& checkedBitmap,
                  const QPixmap& uncheckedBitmap, std::uint32_t itemState);
// A check bitmap as the system draws a monochrome one: its dark pixels in
// the pen colour, centred in the rectangle; with the disabled look embossed.
void DrawMonochromeBitmap(QPainter& painter, const QRect& rect, const QPixmap& bitmap,
                          bool disabledLook);
