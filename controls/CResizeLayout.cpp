#include "controls/CResizeLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include "skin/SkinRectOps.h"

namespace {

using Item = CResizeLayoutItem;

// Products of constraint values and factors may pass the int range; they
// are kept wide and brought back once, where a widget is placed.
qint64 truncated(double value) {
    // A reference size of 0 makes 0 / 0.
    if (std::isnan(value))
        return 0;
    constexpr double kLimit = static_cast<double>(std::numeric_limits<qint64>::max() / 2);
    return static_cast<qint64>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

int toInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// No widget lies or reaches beyond this in either direction. Position and
// size are each held to it, so the edges a rectangle works out from them
// (x + width - 1) stay far inside the int range.
constexpr qint64 kCoordinateLimit = QWIDGETSIZE_MAX;

int toCoordinate(qint64 value) {
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

QRect placeRect(qint64 x, qint64 y, qint64 width, qint64 height) {
    return {toCoordinate(x), toCoordinate(y), toCoordinate(width), toCoordinate(height)};
}

// The constraints of one direction, by their indexes.
struct AxisConstraints {
    int minSize, maxSize, minPos, maxPos, fixedPos, farDistance, nearReference, farReference,
        centre;
};
constexpr AxisConstraints kHorizontal{
    Item::kMinWidth,      Item::kMaxWidth,       Item::kMinLeft,
    Item::kMaxLeft,       Item::kFixedLeft,      Item::kRightDistance,
    Item::kLeftReference, Item::kRightReference, Item::kHorizontalCentre};
constexpr AxisConstraints kVertical{
    Item::kMinHeight,    Item::kMaxHeight,       Item::kMinTop,
    Item::kMaxTop,       Item::kFixedTop,        Item::kBottomDistance,
    Item::kTopReference, Item::kBottomReference, Item::kVerticalCentre};

// One direction of an item being placed.
struct Axis {
    qint64 pos = 0;
    qint64 size = 0;
};

struct AxisFrame {
    qint64 scroll = 0;
    double factor = 1.0;
    qint64 referenceExtent = 0;
};

void applyConstraints(const Item& item, const AxisConstraints& which, const AxisFrame& frame,
                      Axis& axis) {
    const std::optional<int> minSize = item.constraint(which.minSize);
    const std::optional<int> maxSize = item.constraint(which.maxSize);
    if (minSize)
        axis.size = std::max<qint64>(axis.size, *minSize);
    if (maxSize)
        axis.size = std::min<qint64>(axis.size, *maxSize);
    if (const std::optional<int> minPos = item.constraint(which.minPos))
        axis.pos = std::max<qint64>(axis.pos, *minPos - frame.scroll);
    if (const std::optional<int> maxPos = item.constraint(which.maxPos))
        axis.pos = std::min<qint64>(axis.pos, *maxPos - frame.scroll);
    if (const std::optional<int> fixed = item.constraint(which.fixedPos)) {
        const std::optional<int> point = item.constraint(which.nearReference);
        axis.pos =
            point ? *fixed + truncated(static_cast<double>(*point - frame.scroll) * frame.factor)
                  : *fixed - frame.scroll;
    }
    if (const std::optional<int> distance = item.constraint(which.farDistance)) {
        const std::optional<int> farReference = item.constraint(which.farReference);
        const qint64 farEdge =
            (farReference ? qint64{*farReference} : frame.referenceExtent) - frame.scroll;
        axis.size = std::max<qint64>(
            0, truncated(static_cast<double>(farEdge) * frame.factor) - *distance - axis.pos);
        // The far edge stays where the distance put it.
        if (maxSize && axis.size > *maxSize) {
            axis.pos += axis.size - *maxSize;
            axis.size = *maxSize;
        }
        if (minSize && axis.size < *minSize) {
            axis.pos -= *minSize - axis.size;
            axis.size = *minSize;
        }
    }
}

void applyCentre(const Item& item, const AxisConstraints& which, const AxisFrame& frame,
                 Axis& axis) {
    if (const std::optional<int> point = item.constraint(which.centre))
        axis.pos =
            truncated(static_cast<double>(*point - frame.scroll) * frame.factor) - axis.size / 2;
}

// The factor of one direction; scaling stops (factor 1) at or below the
// minimum.
struct AxisScale {
    bool on = true;
    double factor = 1.0;
};

AxisScale axisScale(int extent, int reference, int minimum) {
    if (minimum > 0 && extent <= minimum)
        return {false, 1.0};
    return {true, static_cast<double>(extent) / reference};
}

void applyAspectRatio(const Item& item, Axis& horizontal, Axis& vertical) {
    const std::optional<int> value = item.constraint(Item::kAspectRatio);
    if (!value || vertical.size <= 0)
        return;
    const double ratio = *value / std::pow(10.0, item.ratioDecimals());
    // A ratio of 0 or below describes no shape.
    if (ratio <= 0)
        return;
    if (ratio * static_cast<double>(vertical.size) < static_cast<double>(horizontal.size))
        horizontal.size = truncated(ratio * static_cast<double>(vertical.size));
    else
        vertical.size = truncated(static_cast<double>(horizontal.size) / ratio);
}

QString windowTextOf(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        return group->title();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->text();
    return widget.windowTitle();
}

// The scroll area whose scrolled widget the parent is.
const QScrollArea* scrollAreaOf(const QWidget& parent) {
    const QWidget* viewport = parent.parentWidget();
    const auto* area =
        viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == &parent ? area : nullptr;
}

bool isEmpty(const SkinRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// A combo box keeps the height of its closed field: the rest of a
// registered combo box's height is its list, which opens below it.
void place(QWidget& child, const QRect& where, QPoint offset) {
    const QRect moved = placeRect(qint64{where.x()} + offset.x(), qint64{where.y()} + offset.y(),
                                  where.width(), where.height());
    const int height =
        qobject_cast<QComboBox*>(&child) ? child.height() : std::max(0, moved.height());
    child.setGeometry(moved.x(), moved.y(), std::max(0, moved.width()), height);
}

}  // namespace

QSize ResizeLayoutSize(QSize client, int beyondRight, int beyondBottom, int scrollBarExtent) {
    return {
        toInt(qint64{client.width()} + (beyondRight >= scrollBarExtent ? scrollBarExtent : 0)),
        toInt(qint64{client.height()} + (beyondBottom >= scrollBarExtent ? scrollBarExtent : 0))};
}

bool ResizeLayoutSizeChangeCounts(int threshold, QSize lastSize, QSize size) {
    if (threshold < 2)
        return true;
    const qint64 dx = std::llabs(qint64{lastSize.width()} - size.width());
    const qint64 dy = std::llabs(qint64{lastSize.height()} - size.height());
    return dx > threshold || dy > threshold || (dx == 0 && dy == 0);
}

QRect ResizeLayoutScaledPlace(const CResizeLayoutItem& item, const ResizeLayoutFrame& frame) {
    const AxisScale horizontalScale =
        axisScale(frame.layoutSize.width(), frame.reference.width(), frame.minimum.width());
    const AxisScale verticalScale =
        axisScale(frame.layoutSize.height(), frame.reference.height(), frame.minimum.height());
    const SkinRect& rect = item.rect();
    Axis horizontal{qint64{rect.left} - frame.scroll.x(), qint64{rect.right} - rect.left};
    Axis vertical{qint64{rect.top} - frame.scroll.y(), qint64{rect.bottom} - rect.top};
    if (horizontalScale.on) {
        horizontal.pos = truncated(static_cast<double>(horizontal.pos) * horizontalScale.factor);
        horizontal.size = truncated(static_cast<double>(horizontal.size) * horizontalScale.factor);
    }
    if (verticalScale.on) {
        vertical.pos = truncated(static_cast<double>(vertical.pos) * verticalScale.factor);
        vertical.size = truncated(static_cast<double>(vertical.size) * verticalScale.factor);
    }
    const AxisFrame horizontalFrame{frame.scroll.x(), horizontalScale.factor,
                                    frame.reference.width()};
    const AxisFrame verticalFrame{frame.scroll.y(), verticalScale.factor, frame.reference.height()};
    applyConstraints(item, kHorizontal, horizontalFrame, horizontal);
    applyConstraints(item, kVertical, verticalFrame, vertical);
    applyAspectRatio(item, horizontal, vertical);
    applyCentre(item, kHorizontal, horizontalFrame, horizontal);
    applyCentre(item, kVertical, verticalFrame, vertical);
    return placeRect(horizontal.pos, vertical.pos, horizontal.size, vertical.size);
}

SkinRect ResizeLayoutCentringBlock(const std::vector<ResizeLayoutBlockPart>& parts) {
    std::optional<SkinRect> block;
    for (const ResizeLayoutBlockPart& part : parts) {
        if (isEmpty(part.rect))
            continue;
        SkinRect rect = part.rect;
        if (part.comboBox)
            rect.bottom = rect.top + kResizeLayoutComboHeight;
        if (!block) {
            block = rect;
            continue;
        }
        block->left = std::min(block->left, rect.left);
        block->top = std::min(block->top, rect.top);
        block->right = std::max(block->right, rect.right);
        block->bottom = std::max(block->bottom, rect.bottom);
    }
    return block.value_or(SkinRect{});
}

QPoint ResizeLayoutCentringShift(const SkinRect& block, QSize layoutSize) {
    const auto shift = [](qint64 extent, qint64 near, qint64 far) {
        const qint64 free = (extent - (far - near)) / 2;
        return toInt(free <= 0 ? -near : free - near);
    };
    return {shift(layoutSize.width(), block.left, block.right),
            shift(layoutSize.height(), block.top, block.bottom)};
}

QRect ResizeLayoutCentredPlace(const SkinRect& rect, QPoint shift, const ResizeLayoutFrame& frame) {
    const bool moveAcross =
        frame.minimum.width() <= 0 || frame.minimum.width() < frame.layoutSize.width();
    const bool moveDown =
        frame.minimum.height() <= 0 || frame.minimum.height() < frame.layoutSize.height();
    const qint64 x = qint64{rect.left} + (moveAcross ? shift.x() : 0) - frame.scroll.x();
    const qint64 y = qint64{rect.top} + (moveDown ? shift.y() : 0) - frame.scroll.y();
    return placeRect(x, y, qint64{rect.right} - rect.left, qint64{rect.bottom} - rect.top);
}

int ResizeLayoutDroppedListHeight(const QComboBox& comboBox) {
    const QAbstractItemView* view = comboBox.view();
    if (!view)
        return 0;
    const int rows = std::min(comboBox.count(), comboBox.maxVisibleItems());
    int height = 2 * view->frameWidth();
    for (int row = 0; row < rows; ++row)
        height += std::max(0, view->sizeHintForRow(row));
    return height;
}

void CResizeLayout::Reset(int threshold) {
    m_threshold = threshold;
    m_lastSize = QSize(0, 0);
}

bool CResizeLayout::AddAllChildren() {
    if (!m_parent)
        return false;
    const QList<QWidget*> children = m_parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (!child->isWindow())
            AddChild(CResizeLayoutItem(), child);
    }
    return true;
}

bool CResizeLayout::AddChild(const CResizeLayoutItem& item, QWidget* child) {
    if (!m_parent || !child || windowTextOf(*child) == kResizeLayoutGroupLineText)
        return false;
    CResizeLayoutItem registered = item;
    const SkinRect& given = item.rect();
    if (qint64{given.right} - given.left < 1 || qint64{given.bottom} - given.top < 1) {
        SkinRect rect = skinRectFromQRect(child->geometry());
        if (const auto* comboBox = qobject_cast<const QComboBox*>(child))
            rect.bottom += ResizeLayoutDroppedListHeight(*comboBox);
        registered.SetRect(rect);
    }
    m_items.insert_or_assign(child, Entry{child, registered});
    return true;
}

bool CResizeLayout::RemoveChild(QWidget* child) {
    return m_items.erase(child) > 0;
}

bool CResizeLayout::GetItem(QWidget* child, CResizeLayoutItem& item) const {
    const auto found = m_items.find(child);
    if (found == m_items.end())
        return false;
    item = found->second.item;
    return true;
}

void CResizeLayout::OnSize(unsigned type, int cx, int cy) {
    if (!m_parent || (type != SIZE_RESTORED && type != SIZE_MAXIMIZED) || cx <= 0 || cy <= 0)
        return;
    const QSize size = LayoutSize();
    if (!ResizeLayoutSizeChangeCounts(m_threshold, m_lastSize, size))
        return;
    layOut(size);
    m_lastSize = size;
}

void CResizeLayout::Relayout() {
    if (m_parent)
        layOut(LayoutSize());
}

QSize CResizeLayout::LayoutSize() const {
    if (!m_parent)
        return {0, 0};
    const int extent =
        m_parent->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_parent);
    if (const QScrollArea* area = scrollAreaOf(*m_parent)) {
        const QRect viewport = area->viewport()->geometry();
        return ResizeLayoutSize(viewport.size(), area->width() - (viewport.x() + viewport.width()),
                                area->height() - (viewport.y() + viewport.height()), extent);
    }
    if (!m_parent->isWindow())
        return ResizeLayoutSize(m_parent->size(), 0, 0, extent);
    const QRect frame = m_parent->frameGeometry();
    const QRect client = m_parent->geometry();
    return ResizeLayoutSize(client.size(), frame.right() - client.right(),
                            frame.bottom() - client.bottom(), extent);
}

QPoint CResizeLayout::scrollPosition() const {
    const QScrollArea* area = m_parent ? scrollAreaOf(*m_parent) : nullptr;
    if (!area)
        return {0, 0};
    return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

std::vector<ResizeLayoutBlockPart> CResizeLayout::blockParts() const {
    std::vector<ResizeLayoutBlockPart> parts;
    for (const auto& [key, entry] : m_items) {
        if (entry.child)
            parts.push_back(
                {entry.item.rect(), qobject_cast<QComboBox*>(entry.child.data()) != nullptr});
    }
    return parts;
}

void CResizeLayout::layOut(QSize layoutSize) {
    if (m_items.empty() || !m_parent || m_baseSize.width() <= 0 || m_baseSize.height() <= 0)
        return;
    const ResizeLayoutFrame frame{layoutSize, m_baseSize, m_minSize, scrollPosition()};
    const bool centring = m_option == kResizeLayoutCentring;
    const QPoint shift =
        centring ? ResizeLayoutCentringShift(ResizeLayoutCentringBlock(blockParts()), layoutSize)
                 : QPoint();
    // The places are relative to the visible area, as the arithmetic takes
    // the scroll position off; a scroll area moves its widget by that same
    // position, so the children go back by it to show where they belong.
    const QPoint visibleAreaOrigin = frame.scroll;
    for (const auto& [key, entry] : m_items) {
        if (!entry.child || isEmpty(entry.item.rect()))
            continue;
        const QRect where = centring ? ResizeLayoutCentredPlace(entry.item.rect(), shift, frame)
                                     : ResizeLayoutScaledPlace(entry.item, frame);
        place(*entry.child, where, visibleAreaOrigin);
    }
}
