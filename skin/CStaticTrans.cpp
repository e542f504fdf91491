#include "skin/CStaticTrans.h"

#include <QPainter>

#include "skin/SkinControlRepaint.h"

CStaticTrans::CStaticTrans() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, SkinColorToQColor(m_clrText));
    setPalette(colours);
}

CStaticTrans::~CStaticTrans() = default;

void CStaticTrans::SetTextColor(SkinColorRef color) {
    m_clrText = color;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, SkinColorToQColor(color));
    setPalette(colours);
    UpdateCtrl();
}

void CStaticTrans::SetBackColor(SkinColorRef color) {
    m_clrBackground = color;
    UpdateCtrl();
}

void CStaticTrans::UpdateCtrl() {
    skin::repaintParentUnder(*this);
    update();
}

void CStaticTrans::paintEvent(QPaintEvent* event) {
    if (m_clrBackground != kSkinNoBackground) {
        QPainter painter(this);
        painter.fillRect(rect(), SkinColorToQColor(m_clrBackground));
    }
    QLabel::paintEvent(event);
}
