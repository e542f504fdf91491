#pragma once
// A static text drawn as a caption bar: a two-colour gradient, left to right
// or top to bottom, an optional 1-pixel border and one line of text on top.
// The owner sets the public colours, alignment and margin before the control
// is painted. The options dialog shows the page title in one.
//
// User-interface thread only.

#include <QString>
#include <QWidget>

#include "skin/SkinColor.h"

class CGradientStatic : public QWidget {
public:
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignCenter = 1;

    explicit CGradientStatic(QWidget* parent = nullptr);
    ~CGradientStatic() override;

    void SetBorder(bool border, SkinColorRef color);
    // Repaints the whole caption.
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_strText; }

    // Distance of left- or right-aligned text from the edge, in pixels.
    int m_iMargin = 10;
    SkinColorRef m_clrStart;
    SkinColorRef m_clrEnd;
    SkinColorRef m_clrText;
    // kAlignLeft, kAlignCenter, any other value right.
    int m_iAlign = kAlignLeft;
    // False draws the gradient by hand in 255 bands.
    bool m_bSystemGradient = true;
    bool m_bVertical = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintSystemGradient(QPainter& painter, const QRect& area) const;
    void PaintBands(QPainter& painter, const QRect& area) const;
    void PaintText(QPainter& painter, const QRect& area) const;

    QString m_strText;
    SkinColorRef m_clrBorder = 0;
    bool m_bBorder = false;
};
