#include "controls/ReportListHeader.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOptionHeader>

ReportListHeader::ReportListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsMovable(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QPixmap ReportListHeader::SectionImage(int logicalIndex) const {
    if (model() == nullptr)
        return QPixmap();
    const QVariant decoration =
        model()->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    if (decoration.canConvert<QPixmap>()) {
        const QPixmap pixmap = decoration.value<QPixmap>();
        if (!pixmap.isNull())
            return pixmap;
    }
    if (decoration.canConvert<QIcon>()) {
        const QIcon icon = decoration.value<QIcon>();
        if (!icon.isNull())
            return icon.pixmap(style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this));
    }
    return QPixmap();
}

QRect ReportListHeader::ImageRect(const QRect& section, const QSize& image) {
    return QRect(section.right() - kImageMargin - image.width() + 1,
                 section.top() + (section.height() - image.height()) / 2, image.width(),
                 image.height());
}

void ReportListHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The style would put the picture before the caption; paintSection puts
    // it after.
    option->icon = QIcon();
}

void ReportListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const QPixmap image = SectionImage(logicalIndex);
    if (image.isNull() || !rect.isValid())
        return;
    painter->save();
    painter->setClipRect(rect);
    painter->drawPixmap(ImageRect(rect, image.deviceIndependentSize().toSize()), image);
    painter->restore();
}
