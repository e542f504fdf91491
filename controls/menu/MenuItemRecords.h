#pragma once
// The records that a theme's measure and draw operations work on: what the
// style knows of one item, without a QStyleOption, so the operations can be
// tested by painting into an image.
//
// Threads: user-interface thread only.

#include <cstdint>

#include <QPixmap>
#include <QRect>

class CNewMenuItemData;
class QMenu;
class QPainter;

// Item state bits of a draw record.
inline constexpr std::uint32_t ODS_SELECTED = 0x0001;
inline constexpr std::uint32_t ODS_GRAYED = 0x0002;
inline constexpr std::uint32_t ODS_DISABLED = 0x0004;
inline constexpr std::uint32_t ODS_CHECKED = 0x0008;
inline constexpr std::uint32_t ODS_FOCUS = 0x0010;
inline constexpr std::uint32_t ODS_DEFAULT = 0x0020;
inline constexpr std::uint32_t ODS_HOTLIGHT = 0x0040;
inline constexpr std::uint32_t ODS_INACTIVE = 0x0080;
inline constexpr std::uint32_t ODS_NOACCEL = 0x0100;
inline constexpr std::uint32_t ODS_NOFOCUSRECT = 0x0200;

struct MenuMeasureItemRecord {
    CNewMenuItemData* itemData = nullptr;
    QMenu* menu = nullptr;  // the menu that holds the item
    // Filled by the measure operation.
    int itemWidth = 0;
    int itemHeight = 0;
};

struct MenuDrawItemRecord {
    CNewMenuItemData* itemData = nullptr;
    QMenu* menu = nullptr;  // the menu that holds the item
    QPainter* painter = nullptr;
    QRect itemRect;
    std::uint32_t itemState = 0;  // ODS_* bits
    // The item's own check-mark pictures, null when the item has none.
    QPixmap checkedBitmap;
    QPixmap uncheckedBitmap;
};
