#include "skin/CButtonEx.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "skin/SkinControlRepaint.h"

CButtonEx::CButtonEx(Kind kind) : m_kind(kind) {
    setCheckable(true);
    setAutoExclusive(kind == Kind::RadioButton);
}

CButtonEx::~CButtonEx() = default;

void CButtonEx::SetTextColor(SkinColorRef color) {
    m_clrText = color;
    UpdateCtrl();
}

void CButtonEx::SetBackColor(SkinColorRef color) {
    m_clrBackground = color;
    UpdateCtrl();
}

void CButtonEx::SetTextFont(const SkinLogFont& font) {
    setFont(font.ToQFont());
}

void CButtonEx::SetToolTip(const QString& text) {
    setToolTip(text);
}

void CButtonEx::UpdateCtrl() {
    skin::repaintParentUnder(*this);
    update();
}

void CButtonEx::InitStyleOption(QStyleOptionButton& option) const {
    option.initFrom(this);
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QColor textColor = SkinColorToQColor(m_clrText);
    option.palette.setColor(QPalette::WindowText, textColor);
    option.palette.setColor(QPalette::ButtonText, textColor);
}

QSize CButtonEx::sizeHint() const {
    QStyleOptionButton option;
    InitStyleOption(option);
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    const QStyle::ContentsType type =
        m_kind == Kind::RadioButton ? QStyle::CT_RadioButton : QStyle::CT_CheckBox;
    return style()->sizeFromContents(type, &option, textSize, this);
}

void CButtonEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_clrBackground != kSkinNoBackground)
        painter.fillRect(rect(), SkinColorToQColor(m_clrBackground));
    QStyleOptionButton option;
    InitStyleOption(option);
    style()->drawControl(m_kind == Kind::RadioButton ? QStyle::CE_RadioButton : QStyle::CE_CheckBox,
                         &option, &painter, this);
}

bool CButtonEx::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
