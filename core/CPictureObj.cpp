#include "core/CPictureObj.h"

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
