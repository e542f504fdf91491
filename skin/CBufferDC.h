#pragma once
// A paint context that draws into an off-screen picture of the widget's
// client size and copies it to the widget when it ends, so a control that
// paints in several steps never shows a half-drawn state. Make one on the
// stack inside paintEvent and draw through painter().
// Lives on the user-interface thread, for one paint.

#include <QPainter>
#include <QPixmap>
#include <QRect>

class QWidget;

class CBufferDC {
public:
    explicit CBufferDC(QWidget* widget);
    ~CBufferDC();

    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

    // Null when no widget was given.
    QPainter* painter() { return m_widget ? &m_painter : nullptr; }
    QRect bufferRect() const { return m_bufferRect; }
    bool isResized() const { return m_resized; }

    // Grows the buffer for a widget whose client area grew during the
    // paint: the drawing so far is kept at its place, and the painter's
    // pen, brush, font, background and transform carry over (its saved
    // states do not, so call this outside save/restore). A rectangle
    // narrower or lower than the buffer keeps the buffer as it is.
    void SetBufferRect(const QRect& rect);

private:
    QPixmap makeBuffer(const QSize& size) const;

    QWidget* m_widget = nullptr;
    QRect m_bufferRect;
    QPixmap m_buffer;
    QPainter m_painter;
    bool m_resized = false;
};
