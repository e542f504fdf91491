#include "skin/CSkinTextObj.h"

#include <QPainter>

#include "skin/CSkinManager.h"

namespace {

Qt::Alignment horizontalAlignment(const QString& word) {
    if (word == QLatin1String("right"))
        return Qt::AlignRight;
    if (word == QLatin1String("center"))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

}  // namespace

bool CSkinTextObj::SetSkin(const CSkinManager& manager, const QString& elementName,
                           QString& errorText) {
    if (!manager.ReadSkinTextObjInfo(elementName, m_data, errorText))
        return false;
    SetObjectData(m_data, errorText);
    RecreateFont();
    return true;
}

void CSkinTextObj::RecreateFont() {
    m_font.reset();
    if (m_data.bHasFont)
        m_font = m_data.lfFont.ToQFont();
}

void CSkinTextObj::SetTextBold(bool bold) {
    m_data.bHasFont = true;
    m_data.lfFont.lfWeight = bold ? kBoldWeight : kNormalWeight;
    RecreateFont();
}

void CSkinTextObj::Draw(QPainter& painter, const SkinRect& area) {
    if (!IsObjectVisible())
        return;
    const QRect place = toQRect(CalculatePosition(area));
    const int flags =
        int(horizontalAlignment(m_data.strAlign) | Qt::AlignVCenter) | Qt::TextSingleLine;
    painter.save();
    if (m_font)
        painter.setFont(*m_font);
    // An opaque background lies behind the text itself, not the whole place.
    if (!m_data.bTransparentBackground)
        painter.fillRect(painter.boundingRect(place, flags, m_data.strText) & place,
                         SkinColorToQColor(m_data.clrBackgroundColor));
    painter.setPen(SkinColorToQColor(m_data.clrTextColor));
    painter.drawText(place, flags, m_data.strText);
    painter.restore();
}
