#pragma once
// A menu drawing theme: its id, whether it paints the popup window's own
// border, and its measure, draw and title operations; and the process-wide
// registry of themes with the one in force.
//
// Threads: user-interface thread only; the registry is not locked.

#include <cstdint>
#include <functional>
#include <vector>

#include <QRect>

#include "controls/menu/MenuItemRecords.h"
#include "skin/SkinColor.h"

class CNewMenu;
class QPainter;
class QWidget;

class CMenuTheme {
public:
    // The bar flag is true when the item sits on a menu bar.
    using MeasureOperation = std::function<void(CNewMenu&, MenuMeasureItemRecord&, bool)>;
    using DrawOperation = std::function<void(CNewMenu&, MenuDrawItemRecord&, bool)>;

    // Flag: the theme paints the popup window's own border and shadow.
    static constexpr std::uint32_t kOwnBorder = 0x1;

    CMenuTheme(int id, MeasureOperation measure, DrawOperation draw, DrawOperation title,
               std::uint32_t flags);
    virtual ~CMenuTheme();
    CMenuTheme(const CMenuTheme&) = delete;
    CMenuTheme& operator=(const CMenuTheme&) = delete;

    // The operations on a popup's window (CMenuThemeWindow.cpp); they act on
    // popups that CNewMenuHook has taken in and answer 0 for others.
    // Rectangles are in the popup's own coordinates unless said otherwise.
    virtual int OnMenuWindowCreated(QWidget* window);
    virtual int OnMenuWindowDestroyed(QWidget* window);
    virtual bool HasOwnBorder() const { return (flags & kOwnBorder) != 0; }
    virtual int PaintBorder(QWidget* window, QPainter* painter, bool secondPass);
    virtual int EraseBackground(QWidget* window, QPainter* painter);
    virtual int AdjustClientArea(QWidget* window, QRect& clientArea);
    // The popup's geometry (global coordinates) before it shows.
    virtual int AdjustWindowPos(QWidget* window, QRect& windowRect);
    // In global coordinates.
    virtual int GetInnerRect(QWidget* window, QRect& innerRect);

    // Keeps what lies under the popup (and 10 pixels beyond) once.
    void CaptureScreen(QWidget* window);
    void PaintSoftShadow(QWidget* window, QPainter* painter);
    // Fills the outer rectangle outside the inner one; the right strip starts
    // one pixel inside the inner rectangle.
    static void FillFrame(QPainter* painter, const QRect& outer, const QRect& inner,
                          SkinColorRef color);

    // 1 when added; 0 when the record is registered already.
    static int AddTheme(CMenuTheme* theme);
    // Takes the first record with the id out of the registry; the caller owns it.
    static CMenuTheme* RemoveTheme(int id);
    static CMenuTheme* FindTheme(int id);
    static const std::vector<CMenuTheme*>& Themes();

    // The theme in force, none before one was chosen. A removed record stops
    // being current.
    static CMenuTheme* CurrentTheme();
    static void SetCurrentTheme(CMenuTheme* theme);

    int id;
    std::uint32_t flags;
    MeasureOperation measureItem;
    DrawOperation drawItem;
    DrawOperation drawTitle;
    int leftBorder = 2;
    int topBorder = 2;

protected:
    // The colour EraseBackground fills the popup with.
    virtual SkinColorRef backgroundColor(QWidget* window) const;
};

// The XP looks; it paints its border and background its own way.
class CMenuThemeXP : public CMenuTheme {
public:
    using CMenuTheme::CMenuTheme;

    int PaintBorder(QWidget* window, QPainter* painter, bool secondPass) override;
    // Leaves the border open where the popup touches its menu-bar item.
    void PaintBarJoin(QWidget* window, QPainter* painter);

protected:
    SkinColorRef backgroundColor(QWidget* window) const override;
};
