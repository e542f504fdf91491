#pragma once
// What every item draw operation of the menu themes shares: the surface an
// item is painted on, the bar-state rule, the disabled-selection rule of the
// highlight-disabled option, the split of label and accelerator at a TAB,
// the menu font, the icon column's placement, the item's pictures and the
// three-dimensional outlines. The draw operations differ only in colours and
// in what they paint inside these places.
//
// Rectangles follow the menu's coordinates: a QRect's right() and bottom()
// are its last pixels, so "right edge 2 pixels in" is adjusted(0, 0, -2, 0).
//
// Threads: user-interface thread only; the last recorded mouse position is
// process-wide and not locked.

#include <cstdint>
#include <optional>

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "controls/menu/CNewMemDC.h"
#include "controls/menu/MenuItemRecords.h"
#include "skin/SkinColor.h"

class CNewMenu;
class CNewMenuItemData;
class QPainter;

// The painter an item is drawn with: for a popup item other than a
// separator an off-screen surface over the item rectangle, copied to the
// record's painter when this object ends; else the record's painter itself.
class MenuItemSurface {
public:
    MenuItemSurface(MenuDrawItemRecord& record, bool bar);
    MenuItemSurface(const MenuItemSurface&) = delete;
    MenuItemSurface& operator=(const MenuItemSurface&) = delete;

    QPainter& painter() { return offScreen_ ? offScreen_->painter() : direct_; }
    bool isOffScreen() const { return offScreen_.has_value(); }

private:
    QPainter& direct_;
    std::optional<CNewMemDC> offScreen_;
};

// On a bar, a selected item of a menu with no open popup is hot instead of
// selected (ODS_HOTLIGHT replaces ODS_SELECTED). Other states pass unchanged.
// True when there is nothing for the item's own draw left to do: the record
// has no item or no painter, or the item is a title, which the menu's title
// operation has drawn.
bool DrawnAsTitleOrNothing(CNewMenu& menu, MenuDrawItemRecord& record, bool bar);

std::uint32_t ApplyBarState(const CNewMenu& menu, std::uint32_t state, bool bar);
// ODS_SELECTED or ODS_HOTLIGHT.
bool IsSelectedOrHot(std::uint32_t state);
// Records the rectangle of a bar item drawn selected or hot as the menu's
// bar item rectangle, in screen coordinates (moved by the screen position of
// the record's menu window); only while the menu's popup flag is 0.
void RecordBarItemRect(CNewMenu& menu, const MenuDrawItemRecord& record, const QRect& rect);

// With the highlight-disabled option at 0, a grayed selected item is drawn
// unselected (ODS_SELECTED is cleared); the answer is true when it was
// reached by the keyboard, that is when the message position equals the
// last recorded mouse position, and the focus rectangle is then due. Any
// other draw records the message position. Option 1 changes nothing.
bool ApplyDisabledSelection(std::uint32_t& state, QPoint messagePosition);
// The position the current draw stands for: the cursor's.
QPoint MenuMessagePosition();
// Forgets the recorded mouse position (for a fresh start).
void ResetRecordedMousePosition();

// An item text split at its TABs: the label before the first, the
// accelerator after the last. Without a TAB the label is the whole text.
struct MenuItemText {
    QString label;
    QString accelerator;
    bool hasTab = false;
};
MenuItemText SplitMenuItemText(const QString& text);

// The system's menu font, bold (weight 700) for the menu's default item.
QFont MenuItemFont(bool bold);
// The text flags of an item label: one line, vertically centred, with the
// mnemonic underlined unless the state hides accelerators (ODS_NOACCEL).
int MenuItemTextFlags(std::uint32_t state, int horizontalAlignment);

// The icon column of a popup item: the frame rectangle round the icon (the
// icon's place grown by 2 on every side) and the icon's top-left corner.
// The icon's place is icon size big, 3 pixels in from the item's left edge
// and centred vertically.
struct MenuIconPlacement {
    QRect frame;
    QPoint imageOrigin;
};
MenuIconPlacement PlaceIconColumn(const QRect& itemRect, QSize iconSize);
// An image smaller than the icon size moves right and down by half the
// difference.
QPoint CenteredImageOrigin(QPoint origin, QSize imageSize, QSize iconSize);

// The selection rectangle of a popup item: the item rectangle, or beside
// the icon column (from icon width + 6 on) when the item shows something in
// the column.
QRect PopupSelectionRect(const QRect& itemRect, int iconWidth, bool besideIconColumn);

// The item's picture at offset 0 (normal), 1 (darker) or 2 (disabled) from
// its image index; null when it has none.
QImage MenuItemImage(const CNewMenuItemData& data, int offset = 0);
bool HasMenuItemImage(const CNewMenuItemData& data);
// A checked item without an image shows the menu's check-mark images when
// the menu has them.
bool UsesCheckMarkImage(const CNewMenu& menu, const CNewMenuItemData& data, std::uint32_t state);
// The low 16 bits of the command lie from 0xF000 to 0xF150.
bool IsWindowCommandItem(std::uintptr_t command);

// One-pixel outline: top and left edges in one colour, bottom and right in
// the other.
void Draw3dRect(QPainter& painter, const QRect& rect, SkinColorRef topLeft,
                SkinColorRef bottomRight);
// A dotted rectangle in the colour, inside the rectangle.
void DrawMenuFocusRect(QPainter& painter, const QRect& rect, SkinColorRef color);
// An etched line along the top edge: a button-shadow line over a
// button-highlight line.
void DrawEtchedTopLine(QPainter& painter, const QRect& rect);
// The system's disabled look of a picture: its shape embossed in the button
// highlight colour one pixel down and right, then in the button shadow.
void DrawDisabledImage(QPainter& painter, QPoint origin, const QImage& image);
// The picture's shape (pixels that are not transparent) in one colour.
void DrawImageShape(QPainter& painter, QPoint origin, const QImage& image, SkinColorRef color);
