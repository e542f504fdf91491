#include "skin/CSkinHyperlinkBitmapButton.h"

#include <QPainter>

#include "skin/SkinColor.h"

CSkinHyperlinkBitmapButton::CSkinHyperlinkBitmapButton()
    : CSkinBitmapButton(SKIN_CONTROL_HYPERLINK_BITMAP_BUTTON) {}

CSkinHyperlinkBitmapButton::~CSkinHyperlinkBitmapButton() = default;

bool CSkinHyperlinkBitmapButton::SetSkin(const CSkinManager& manager, const QString& elementName,
                                         unsigned style, int id, QWidget* parent, QWidget* owner,
                                         QString& errorText) {
    _tagSkinHyperlinkBitmapButtonData data;
    if (!manager.ReadSkinHyperlinkBitmapButtonInfo(elementName, data, errorText))
        return false;
    // Skinning again keeps the tooltip the button has.
    if (HasWindow())
        data.strToolTip.clear();
    if (!SetSkinButtonData(data, style, id, parent, owner, errorText))
        return false;
    SetUnderline(data.eHyperlinkUnderlineType);
    SetTextOut(data.ptTextOutLt);
    SetTextColor(SkinColorToQColor(data.clrTextNormalColor));
    SetHoverTextColor(SkinColorToQColor(data.clrTextHoverColor), data.bUseHoverColor);
    m_font = data.lfFont.ToQFont();
    setFont(m_font);
    SetSkinControlHwnd(this);
    return true;
}

void CSkinHyperlinkBitmapButton::SetUnderline(HYPERLINK_UNDERLINE_TYPE type) {
    m_eUnderline = type;
    update();
}

void CSkinHyperlinkBitmapButton::SetTextOut(const QPoint& position) {
    m_ptTextOut = position;
    update();
}

void CSkinHyperlinkBitmapButton::SetTextColor(const QColor& color) {
    m_normalColor = color;
    update();
}

void CSkinHyperlinkBitmapButton::SetHoverTextColor(const QColor& color, bool use) {
    m_hoverColor = color;
    m_bUseHoverColor = use;
    update();
}

void CSkinHyperlinkBitmapButton::SetLinkText(const QString& text) {
    m_strText = text;
    update();
}

bool CSkinHyperlinkBitmapButton::IsPointedAt() const {
    return m_bHovering && (IsHovering() || isDown());
}

void CSkinHyperlinkBitmapButton::paintEvent(QPaintEvent* event) {
    CSkinBitmapButton::paintEvent(event);
    if (m_strText.isEmpty())
        return;
    const bool pointedAt = IsPointedAt();
    QFont textFont = font();
    textFont.setUnderline(m_eUnderline == HYPERLINK_UNDERLINE_ALWAYS ||
                          (m_eUnderline == HYPERLINK_UNDERLINE_HOVER && pointedAt));
    QPainter painter(this);
    painter.setFont(textFont);
    QPoint position = m_ptTextOut;
    if (m_bUseHoverColor && m_bHovering && !isDown())
        position.ry() -= 1;
    const QRect textRect(position, QFontMetrics(textFont).size(Qt::TextSingleLine, m_strText));
    if (!isEnabled())
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    else
        painter.setPen(m_bUseHoverColor && pointedAt ? m_hoverColor : m_normalColor);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_strText);
}

void CSkinHyperlinkBitmapButton::enterEvent(QEnterEvent* event) {
    m_bHovering = true;
    update();
    CSkinBitmapButton::enterEvent(event);
}

void CSkinHyperlinkBitmapButton::leaveEvent(QEvent* event) {
    m_bHovering = false;
    update();
    CSkinBitmapButton::leaveEvent(event);
}
