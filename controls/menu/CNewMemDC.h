#pragma once
// An off-screen surface for one menu item's drawing: painting goes into an
// image of the rectangle's size through a painter in the target's
// coordinates, and the image is copied to the target at the rectangle when
// the surface ends, so the item appears at once without flicker.
// User-interface thread only; lives for one item's drawing.

#include <QImage>
#include <QPainter>
#include <QRect>

class CNewMemDC {
public:
    // target must outlive this object and be active.
    CNewMemDC(const QRect& rect, QPainter& target);
    // Copies the image to the target at the rectangle (a plain copy that
    // replaces the pixels there) unless SetNoCopy was called.
    ~CNewMemDC();
    CNewMemDC(const CNewMemDC&) = delete;
    CNewMemDC& operator=(const CNewMemDC&) = delete;

    // Paints into the image in the target's coordinates.
    QPainter& painter() { return painter_; }
    const QRect& rect() const { return rect_; }
    void SetNoCopy(bool noCopy = true) { noCopy_ = noCopy; }
    bool IsNoCopy() const { return noCopy_; }

private:
    QRect rect_;
    QPainter& target_;
    QImage image_;
    QPainter painter_;
    bool noCopy_ = false;
};
