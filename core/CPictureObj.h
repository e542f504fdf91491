#pragma once
// A picture loaded from a file (BMP, PNG, JPEG, GIF or ICO; Windows
// metafiles are not read) and drawn into a rectangle of a paint device.
// The picture's own extent is its pixel size at 96 pixels per inch, so it
// keeps its pixel size on a 96-dpi device and scales with the device's dpi.
// Owned by the thread that uses it; not locked.

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

class QPaintDevice;

class CPictureObj {
public:
    CPictureObj() = default;
    virtual ~CPictureObj() = default;

    // Drops any earlier picture first; false for a file that cannot be read,
    // is empty or holds no picture, which leaves the object without one.
    bool LoadFromFile(const QString& path);
    // The whole picture stretched into the rectangle (device units). False
    // without a picture or without an active painter.
    bool Draw(QPainter& painter, int x, int y, int width, int height) const;
    // The whole picture at (x, y) at its size in pixels of the painter's device.
    bool DrawAt(QPainter& painter, int x, int y) const;
    // DrawAt at (0, 0).
    bool DrawAtOrigin(QPainter& painter) const;
    // The leftmost `width` device pixels of the picture, at its full height,
    // drawn at (x, y) at its size in pixels of the painter's device (a
    // progress bar filled that far). A width beyond the picture draws the
    // whole picture; a width of 0 or less draws nothing. False without a
    // picture or without an active painter.
    bool DrawLeftPart(QPainter& painter, int x, int y, int width) const;
    // The picture's size in pixels of a device of that many pixels per inch;
    // 0 x 0 without a picture.
    QSize GetSizeInPixels(const QPaintDevice& device) const;
    QSize GetSizeInPixels(int dpiX, int dpiY) const;

    // The picture's extent in hundredths of a millimetre.
    static constexpr int kHimetricPerInch = 2540;
    static constexpr int kPictureDpi = 96;

private:
    QImage m_picture;
};
