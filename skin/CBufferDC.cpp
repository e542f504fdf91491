#include "skin/CBufferDC.h"

#include <QWidget>

CBufferDC::CBufferDC(QWidget* widget) : m_widget(widget) {
    if (!m_widget) {
        return;
    }
    m_bufferRect = m_widget->rect();
    m_buffer = makeBuffer(m_bufferRect.size());
    m_painter.begin(&m_buffer);
}

CBufferDC::~CBufferDC() {
    if (!m_widget) {
        return;
    }
    m_painter.end();
    QPainter target(m_widget);
    target.drawPixmap(m_bufferRect.topLeft(), m_buffer);
}

QPixmap CBufferDC::makeBuffer(const QSize& size) const {
    const qreal ratio = m_widget->devicePixelRatioF();
    QPixmap buffer(size * ratio);
    buffer.setDevicePixelRatio(ratio);
    return buffer;
}

void CBufferDC::SetBufferRect(const QRect& rect) {
    if (!m_widget || rect.width() < m_bufferRect.width() || rect.height() < m_bufferRect.height()) {
        return;
    }
    const QPen pen = m_painter.pen();
    const QBrush brush = m_painter.brush();
    const QFont font = m_painter.font();
    const QBrush background = m_painter.background();
    const Qt::BGMode backgroundMode = m_painter.backgroundMode();
    const QTransform transform = m_painter.transform();
    const QPainter::RenderHints hints = m_painter.renderHints();
    m_painter.end();

    QPixmap grown = makeBuffer(rect.size());
    {
        QPainter copy(&grown);
        copy.drawPixmap(m_bufferRect.topLeft() - rect.topLeft(), m_buffer);
    }
    m_buffer = grown;
    m_bufferRect = rect;
    m_resized = true;

    m_painter.begin(&m_buffer);
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
    m_painter.setFont(font);
    m_painter.setBackground(background);
    m_painter.setBackgroundMode(backgroundMode);
    m_painter.setTransform(transform);
    m_painter.setRenderHints(hints);
}
