#include "skin/CHMXCheckBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>

namespace {

SkinColorRef toSkinColor(const QColor& color) {
    return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

constexpr qint32 kWeightBold = 700;
constexpr qint32 kWeightAny = 0;

}  // namespace

CHMXCheckBox::CHMXCheckBox()
    : m_clrText(toSkinColor(palette().color(QPalette::WindowText))),
      m_clrBackground(toSkinColor(palette().color(QPalette::Base))) {
    m_font.lfHeight = 0;
    m_font.lfWidth = 0;
    m_font.lfCharSet = 1;
    m_font.lfOutPrecision = 0;
    m_font.lfClipPrecision = 0;
    m_font.lfFaceName = font().family();
}

CHMXCheckBox::~CHMXCheckBox() = default;

bool CHMXCheckBox::SetBkClr(SkinColorRef color) {
    m_clrBackground = color;
    update();
    return true;
}

bool CHMXCheckBox::GetBkClr(SkinColorRef& color) const {
    color = m_clrBackground;
    return true;
}

bool CHMXCheckBox::SetTextClr(SkinColorRef color) {
    m_clrText = color;
    update();
    return true;
}

bool CHMXCheckBox::GetTextClr(SkinColorRef& color) const {
    color = m_clrText;
    return true;
}

int CHMXCheckBox::PixelHeightForPoints(long points) const {
    const QScreen* shown = screen();
    const double dpi = shown != nullptr ? shown->logicalDotsPerInchY() : 96.0;
    return -qRound(double(points) * dpi / 72.0);
}

bool CHMXCheckBox::SetTextFont(long points, bool bold, bool italic, const QString& faceName) {
    SkinLogFont font;
    font.lfHeight = PixelHeightForPoints(points);
    font.lfWidth = 0;
    font.lfWeight = bold ? kWeightBold : kWeightAny;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = 1;
    font.lfOutPrecision = 0;
    font.lfClipPrecision = 0;
    font.lfQuality = 0;
    font.lfPitchAndFamily = 0;
    font.SetFaceName(faceName);
    return SetTextFont(font);
}

bool CHMXCheckBox::SetTextFont(const SkinLogFont& font) {
    m_font = font;
    ApplyFont();
    return true;
}

bool CHMXCheckBox::GetTextFont(SkinLogFont& font) const {
    font = m_font;
    return true;
}

bool CHMXCheckBox::SetFontBold(bool bold) {
    m_font.lfWeight = bold ? kWeightBold : kWeightAny;
    ApplyFont();
    return true;
}

bool CHMXCheckBox::SetFontItalic(bool italic) {
    m_font.lfItalic = italic ? 1 : 0;
    ApplyFont();
    return true;
}

bool CHMXCheckBox::SetFontHeight(int points) {
    m_font.lfHeight = PixelHeightForPoints(points);
    m_font.lfWidth = 0;
    ApplyFont();
    return true;
}

bool CHMXCheckBox::SetFontFaceName(const QString& faceName) {
    m_font.SetFaceName(faceName);
    ApplyFont();
    return true;
}

void CHMXCheckBox::ApplyFont() {
    setFont(m_font.ToQFont());
    update();
}

bool CHMXCheckBox::SetTransparent(bool transparent) {
    m_bTransparent = transparent;
    update();
    return true;
}

bool CHMXCheckBox::EnableEditing(bool enable) {
    m_bEditingEnabled = enable;
    return true;
}

bool CHMXCheckBox::SetToolTipText(const QString& text, bool activate) {
    m_bHasTool = true;
    m_strToolTip = text;
    m_bToolTipActive = activate;
    ApplyToolTip();
    return true;
}

bool CHMXCheckBox::ActivateToolTip(bool activate) {
    if (!m_bHasTool)
        return false;
    m_bToolTipActive = activate;
    ApplyToolTip();
    return true;
}

void CHMXCheckBox::ApplyToolTip() {
    setToolTip(m_bToolTipActive ? m_strToolTip : QString());
}

void CHMXCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_bTransparent)
        painter.fillRect(rect(), SkinColorToQColor(m_clrBackground));
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::WindowText, SkinColorToQColor(m_clrText));
    style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
}

void CHMXCheckBox::mousePressEvent(QMouseEvent* event) {
    if (!m_bEditingEnabled) {
        event->accept();
        return;
    }
    QCheckBox::mousePressEvent(event);
}

void CHMXCheckBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_bEditingEnabled) {
        event->accept();
        return;
    }
    QCheckBox::mouseDoubleClickEvent(event);
}

void CHMXCheckBox::keyPressEvent(QKeyEvent* event) {
    if (!m_bEditingEnabled) {
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}
