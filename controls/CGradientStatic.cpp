#include "controls/CGradientStatic.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include "controls/GradientBands.h"

namespace {

SkinColorRef toColorRef(const QColor& color) {
    return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

}  // namespace

// The system's active caption, button face and caption text colours: Qt's
// highlight, button and highlighted text colours.
CGradientStatic::CGradientStatic(QWidget* parent)
    : QWidget(parent),
      m_clrStart(toColorRef(palette().color(QPalette::Active, QPalette::Highlight))),
      m_clrEnd(toColorRef(palette().color(QPalette::Button))),
      m_clrText(toColorRef(palette().color(QPalette::Active, QPalette::HighlightedText))) {}

CGradientStatic::~CGradientStatic() = default;

void CGradientStatic::SetBorder(bool border, SkinColorRef color) {
    m_bBorder = border;
    m_clrBorder = color;
}

void CGradientStatic::SetWindowText(const QString& text) {
    m_strText = text;
    update();
}

void CGradientStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    if (m_bSystemGradient)
        PaintSystemGradient(painter, area);
    else
        PaintBands(painter, area);
    if (m_bBorder) {
        painter.setPen(SkinColorToQColor(m_clrBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    PaintText(painter, area);
}

void CGradientStatic::PaintSystemGradient(QPainter& painter, const QRect& area) const {
    const QPointF from = area.topLeft();
    const QPointF to = m_bVertical ? QPointF(area.left(), area.top() + area.height())
                                   : QPointF(area.left() + area.width(), area.top());
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, SkinColorToQColor(m_clrStart));
    gradient.setColorAt(1, SkinColorToQColor(m_clrEnd));
    painter.fillRect(area, gradient);
}

void CGradientStatic::PaintBands(QPainter& painter, const QRect& area) const {
    const int start = m_bVertical ? area.top() : area.left();
    const int extent = m_bVertical ? area.height() : area.width();
    for (const GradientBand& band : gradientBands(start, extent, m_clrStart, m_clrEnd)) {
        if (band.end <= band.begin)
            continue;
        const QRect piece =
            m_bVertical ? QRect(area.left(), band.begin, area.width(), band.end - band.begin)
                        : QRect(band.begin, area.top(), band.end - band.begin, area.height());
        painter.fillRect(piece, SkinColorToQColor(band.color));
    }
}

void CGradientStatic::PaintText(QPainter& painter, const QRect& area) const {
    QRect textArea = area;
    Qt::Alignment alignment = Qt::AlignVCenter;
    if (m_iAlign == kAlignCenter) {
        alignment |= Qt::AlignHCenter;
    } else if (m_iAlign == kAlignLeft) {
        alignment |= Qt::AlignLeft;
        textArea.setLeft(area.left() + m_iMargin);
    } else {
        alignment |= Qt::AlignRight;
        textArea.setRight(area.right() - m_iMargin);
    }
    painter.setPen(SkinColorToQColor(m_clrText));
    painter.setFont(font());
    painter.drawText(textArea, int(alignment) | Qt::TextSingleLine, m_strText);
}
