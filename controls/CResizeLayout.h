#pragma once
// Moves and sizes the registered children of a form-like window when the
// window is resized: either each child's registered rectangle is scaled by
// the ratio of the layout size to a reference size and bent by the child's
// constraints, or (the centring option) all children move as one block to
// the middle of the window. Children whose text is "CGroupLine" are never
// registered; a combo box is registered with its dropped-down list.
//
// The arithmetic lives in the free functions below, the widgets are only
// read and placed by the class.
// UI thread only (it reads and moves widgets); no locks.

#include <cstdint>
#include <map>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include "controls/CResizeLayoutItem.h"
#include "skin/SkinRect.h"

class QComboBox;
class QWidget;

// The kinds of size change that OnSize is told about.
inline constexpr unsigned SIZE_RESTORED = 0;
inline constexpr unsigned SIZE_MINIMIZED = 1;
inline constexpr unsigned SIZE_MAXIMIZED = 2;

// The option that selects the centring mode; any other the scaling mode.
inline constexpr int kResizeLayoutCentring = 1;
// The text that keeps a child out of the layout.
inline const QString kResizeLayoutGroupLineText = QStringLiteral("CGroupLine");
// A combo box counts this high in the centring block, list or not.
inline constexpr int kResizeLayoutComboHeight = 21;

// What one lay out works from.
struct ResizeLayoutFrame {
    QSize layoutSize;  // W, H
    QSize reference;   // the size the registered rectangles belong to
    QSize minimum;     // below which scaling stops; 0 means none
    QPoint scroll;     // the parent's scroll positions
};

// The parent's client size, widened by the scroll bar extent in a direction
// where the frame reaches at least that far beyond the client area, so that
// showing or hiding scroll bars keeps the layout size.
QSize ResizeLayoutSize(QSize client, int beyondRight, int beyondBottom, int scrollBarExtent);

// Whether a size change is big enough to lay out again: with a threshold of
// 2 or more, a change that is not above it in either direction is not,
// unless the size did not change at all.
bool ResizeLayoutSizeChangeCounts(int threshold, QSize lastSize, QSize size);

// Where the scaling mode places an item (x, y, width, height; a size may
// come out negative, the placing clamps it).
QRect ResizeLayoutScaledPlace(const CResizeLayoutItem& item, const ResizeLayoutFrame& frame);

struct ResizeLayoutBlockPart {
    SkinRect rect;
    bool comboBox = false;
};
// The bounding box of the parts' rectangles, a combo box counting
// kResizeLayoutComboHeight high; empty rectangles are left out.
SkinRect ResizeLayoutCentringBlock(const std::vector<ResizeLayoutBlockPart>& parts);
// How far the centring mode moves the block: to the middle, or to the left
// (top) edge when it does not fit.
QPoint ResizeLayoutCentringShift(const SkinRect& block, QSize layoutSize);
// Where the centring mode places a rectangle: moved by the shift in each
// direction where the minimum size allows it, less the scroll positions.
QRect ResizeLayoutCentredPlace(const SkinRect& rect, QPoint shift, const ResizeLayoutFrame& frame);

class CResizeLayout {
public:
    CResizeLayout() = default;
    CResizeLayout(const CResizeLayout&) = delete;
    CResizeLayout& operator=(const CResizeLayout&) = delete;

    void SetParentWnd(QWidget* parent) { m_parent = parent; }
    void SetOption(int option) { m_option = option; }
    void SetBaseSize(int cx, int cy) { m_baseSize = QSize(cx, cy); }
    QSize GetBaseSize() const { return m_baseSize; }
    void SetMinSize(int cx, int cy) { m_minSize = QSize(cx, cy); }

    // Stores the threshold and forgets the last layout's size.
    void Reset(int threshold);
    int GetThreshold() const { return m_threshold; }

    // Registers every direct child widget of the parent, first to last.
    // false when there is no parent.
    bool AddAllChildren();
    // false when there is no parent or child, or the child's text is
    // "CGroupLine". The item's rectangle is kept when it is at least 1 x 1,
    // else the child's rectangle in the parent (a combo box's grown by its
    // list) is taken. A registered child has its item replaced.
    bool AddChild(const CResizeLayoutItem& item, QWidget* child);
    bool RemoveChild(QWidget* child);
    bool GetItem(QWidget* child, CResizeLayoutItem& item) const;

    // Lays out when the window is restored or maximized to a positive size
    // and the change passes the threshold; remembers the size it laid out.
    void OnSize(unsigned type, int cx, int cy);
    // Lays out at the current layout size, without the threshold.
    void Relayout();

    // The parent's size as the layout counts it (ResizeLayoutSize).
    QSize LayoutSize() const;

private:
    struct Entry {
        QPointer<QWidget> child;
        CResizeLayoutItem item;
    };

    QPoint scrollPosition() const;
    void layOut(QSize layoutSize);
    std::vector<ResizeLayoutBlockPart> blockParts() const;

    QPointer<QWidget> m_parent;
    int m_option = 0;
    QSize m_baseSize{0, 0};
    QSize m_minSize{0, 0};
    int m_threshold = 0;
    QSize m_lastSize{0, 0};
    std::map<QWidget*, Entry> m_items;
};

// The height of a combo box's dropped-down list showing its visible items.
int ResizeLayoutDroppedListHeight(const QComboBox& comboBox);
