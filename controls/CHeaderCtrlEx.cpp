#include "controls/CHeaderCtrlEx.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include "platform/Cp949Codec.h"

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : ReportListHeader(parent) {}

CHeaderCtrlEx::~CHeaderCtrlEx() = default;

QString CHeaderCtrlEx::GetCaption(int logicalIndex) const {
    const auto kept = captions_.find(logicalIndex);
    return kept == captions_.end() ? QString() : kept->second;
}

void CHeaderCtrlEx::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    ReportListHeader::initStyleOptionForIndex(option, logicalIndex);
    QString caption = option->text;
    if (platform::Cp949Codec::byteLength(caption) > kMaxCaptionBytes)
        caption = platform::Cp949Codec::leftBytes(caption, kMaxCaptionBytes);
    if (!caption.isEmpty())
        captions_[logicalIndex] = caption;
    // The style draws no caption of its own; paintSection draws the kept one.
    option->text.clear();
}

void CHeaderCtrlEx::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    ReportListHeader::paintSection(painter, rect, logicalIndex);
    if (!rect.isValid())
        return;
    painter->save();
    painter->setClipRect(rect);
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setPen(QColor(0, 0, 0));
    painter->setFont(font());
    // A section that runs past an edge of a narrow list centres its caption
    // in the part that shows, or the caption could lie wholly out of view.
    const QRect shown = rect & viewport()->rect();
    painter->drawText(shown, Qt::AlignCenter | Qt::TextSingleLine, GetCaption(logicalIndex));
    painter->restore();
}
