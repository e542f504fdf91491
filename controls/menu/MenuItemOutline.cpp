#include "controls/menu/MenuItemOutline.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuIcons.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

constexpr int kBoldWeight = 700;
constexpr std::uintptr_t kFirstWindowCommand = 0xF000;
constexpr std::uintptr_t kLastWindowCommand = 0xF150;

std::optional<QPoint>& recordedMousePosition() {
    static std::optional<QPoint> position;
    return position;
}

QColor qColor(SkinColorRef color) {
    return SkinColorToQColor(color);
}

}  // namespace

MenuItemSurface::MenuItemSurface(MenuDrawItemRecord& record, bool bar) : direct_(*record.painter) {
    const bool separator = record.itemData && record.itemData->isSeparator();
    if (!bar && !separator)
        offScreen_.emplace(record.itemRect, direct_);
}

bool DrawnAsTitleOrNothing(CNewMenu& menu, MenuDrawItemRecord& record, bool bar) {
    if (!record.itemData || !record.painter)
        return true;
    if (record.itemData->isSeparator() && record.itemData->isTitle()) {
        menu.DrawTitleItem(record, bar);
        return true;
    }
    return false;
}

std::uint32_t ApplyBarState(const CNewMenu& menu, std::uint32_t state, bool bar) {
    if (bar && menu.openPopups() == 0 && (state & ODS_SELECTED))
        return (state & ~ODS_SELECTED) | ODS_HOTLIGHT;
    return state;
}

bool IsSelectedOrHot(std::uint32_t state) {
    return (state & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
}

void RecordBarItemRect(CNewMenu& menu, const MenuDrawItemRecord& record, const QRect& rect) {
    if (menu.popupFlag() != 0)
        return;
    const QPoint origin = record.menu ? record.menu->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    menu.setBarItemRect(rect.translated(origin));
}

bool ApplyDisabledSelection(std::uint32_t& state, QPoint messagePosition) {
    if (CNewMenu::GetHighlightDisabled() != 0)
        return false;
    std::optional<QPoint>& recorded = recordedMousePosition();
    if ((state & ODS_GRAYED) && (state & ODS_SELECTED)) {
        state &= ~ODS_SELECTED;
        return recorded == messagePosition;
    }
    recorded = messagePosition;
    return false;
}

QPoint MenuMessagePosition() {
    return QCursor::pos();
}

void ResetRecordedMousePosition() {
    recordedMousePosition().reset();
}

MenuItemText SplitMenuItemText(const QString& text) {
    const qsizetype first = text.indexOf(u'\t');
    if (first < 0)
        return {text, QString(), false};
    const qsizetype last = text.lastIndexOf(u'\t');
    return {text.left(first), text.mid(last + 1), true};
}

QFont MenuItemFont(bool bold) {
    QFont font = menuSystemValues().menuFont;
    if (bold)
        font.setWeight(QFont::Weight(kBoldWeight));
    return font;
}

int MenuItemTextFlags(std::uint32_t state, int horizontalAlignment) {
    const int mnemonic = (state & ODS_NOACCEL) ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
    return Qt::TextSingleLine | Qt::AlignVCenter | mnemonic | horizontalAlignment;
}

MenuIconPlacement PlaceIconColumn(const QRect& itemRect, QSize iconSize) {
    const QRect place = QRect(itemRect.topLeft(), iconSize)
                            .translated(3, (itemRect.height() - iconSize.height()) / 2);
    return {place.adjusted(-2, -2, 2, 2), place.topLeft()};
}

QPoint CenteredImageOrigin(QPoint origin, QSize imageSize, QSize iconSize) {
    if (imageSize.width() < iconSize.width())
        origin.rx() += (iconSize.width() - imageSize.width()) / 2;
    if (imageSize.height() < iconSize.height())
        origin.ry() += (iconSize.height() - imageSize.height()) / 2;
    return origin;
}

QRect PopupSelectionRect(const QRect& itemRect, int iconWidth, bool besideIconColumn) {
    if (!besideIconColumn)
        return itemRect;
    return QRect(QPoint(itemRect.left() + iconWidth + 6, itemRect.top()), itemRect.bottomRight());
}

QImage MenuItemImage(const CNewMenuItemData& data, int offset) {
    if (!data.iconSource() || data.imageIndex < 0)
        return {};
    return data.iconSource()->Image(data.imageIndex + offset);
}

bool HasMenuItemImage(const CNewMenuItemData& data) {
    return !MenuItemImage(data).isNull();
}

bool UsesCheckMarkImage(const CNewMenu& menu, const CNewMenuItemData& data, std::uint32_t state) {
    return (state & ODS_CHECKED) && !HasMenuItemImage(data) && !menu.checkMarkImages().isEmpty();
}

bool IsWindowCommandItem(std::uintptr_t command) {
    const std::uintptr_t low = command & 0xFFFF;
    return low >= kFirstWindowCommand && low <= kLastWindowCommand;
}

void Draw3dRect(QPainter& painter, const QRect& rect, SkinColorRef topLeft,
                SkinColorRef bottomRight) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const int w = rect.width();
    const int h = rect.height();
    painter.fillRect(QRect(rect.left(), rect.top(), w - 1, 1), qColor(topLeft));
    painter.fillRect(QRect(rect.left(), rect.top(), 1, h - 1), qColor(topLeft));
    painter.fillRect(QRect(rect.right(), rect.top(), 1, h), qColor(bottomRight));
    painter.fillRect(QRect(rect.left(), rect.bottom(), w, 1), qColor(bottomRight));
}

void DrawMenuFocusRect(QPainter& painter, const QRect& rect, SkinColorRef color) {
    if (rect.width() <= 1 || rect.height() <= 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(qColor(color), 1, Qt::DotLine));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void DrawEtchedTopLine(QPainter& painter, const QRect& rect) {
    if (rect.width() <= 0)
        return;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1),
                     qColor(menuSysColor(MenuSysColor::ButtonShadow)));
    painter.fillRect(QRect(rect.left(), rect.top() + 1, rect.width(), 1),
                     qColor(menuSysColor(MenuSysColor::ButtonHighlight)));
}

void DrawImageShape(QPainter& painter, QPoint origin, const QImage& image, SkinColorRef color) {
    if (image.isNull())
        return;
    QImage shape = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb fill = qColor(color).rgb();
    for (int y = 0; y < shape.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shape.scanLine(y));
        for (int x = 0; x < shape.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? fill : qRgba(0, 0, 0, 0);
    }
    painter.drawImage(origin, shape);
}

void DrawDisabledImage(QPainter& painter, QPoint origin, const QImage& image) {
    DrawImageShape(painter, origin + QPoint(1, 1), image,
                   menuSysColor(MenuSysColor::ButtonHighlight));
    DrawImageShape(painter, origin, image, menuSysColor(MenuSysColor::ButtonShadow));
}
