#include "core/CPictureObj.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QPaintDevice>

namespace {

// a * b / c rounded half away from zero, as the system's MulDiv does.
int mulDiv(qint64 a, qint64 b, qint64 c) {
    return int(std::llround(double(a * b) / double(c)));
}

}  // namespace

bool CPictureObj::LoadFromFile(const QString& path) {
    m_picture = QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        return false;
    }
    return m_picture.loadFromData(bytes);
}

bool CPictureObj::Draw(QPainter& painter, int x, int y, int width, int height) const {
    if (m_picture.isNull() || !painter.isActive()) {
        return false;
    }
    painter.drawImage(QRect(x, y, width, height), m_picture);
    return true;
}

bool CPictureObj::DrawAt(QPainter& painter, int x, int y) const {
    if (!painter.isActive()) {
        return false;
    }
    const QSize size = GetSizeInPixels(*painter.device());
    return Draw(painter, x, y, size.width(), size.height());
}

QSize CPictureObj::GetSizeInPixels(const QPaintDevice& device) const {
    return GetSizeInPixels(device.logicalDpiX(), device.logicalDpiY());
}

QSize CPictureObj::GetSizeInPixels(int dpiX, int dpiY) const {
    if (m_picture.isNull()) {
        return QSize(0, 0);
    }
    const int himetricWidth = mulDiv(m_picture.width(), kHimetricPerInch, kPictureDpi);
    const int himetricHeight = mulDiv(m_picture.height(), kHimetricPerInch, kPictureDpi);
    return QSize(mulDiv(himetricWidth, dpiX, kHimetricPerInch),
                 mulDiv(himetricHeight, dpiY, kHimetricPerInch));
}

bool CPictureObj::DrawAtOrigin(QPainter& painter) const {
    return DrawAt(painter, 0, 0);
}

bool CPictureObj::DrawLeftPart(QPainter& painter, int x, int y, int width) const {
    if (m_picture.isNull() || !painter.isActive()) {
        return false;
    }
    if (width <= 0) {
        return true;
    }
    const QSize size = GetSizeInPixels(*painter.device());
    const int drawnWidth = std::min(width, size.width());
    // The same share of the picture's own pixels as of the drawn ones.
    const int sourceWidth =
        size.width() > 0 ? mulDiv(drawnWidth, m_picture.width(), size.width()) : 0;
    painter.drawImage(QRect(x, y, drawnWidth, size.height()), m_picture,
                      QRect(0, 0, sourceWidth, m_picture.height()));
    return true;
}
