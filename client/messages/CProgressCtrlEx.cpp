#include "client/messages/CProgressCtrlEx.h"

#include <array>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

namespace {

constexpr QRgb kFrameColour = 0xD5D5D5;
constexpr int kFontPixelHeight = 12;
const char* const kFontFace = "굴림";

// The bar's picture: one pixel wide, a vertical gradient symmetric about its
// middle row, from the edge rows to the middle.
constexpr std::array<QRgb, 7> kGradientToMiddle = {0x0035B4, 0x003BC7, 0x0040D8, 0x0044E6,
                                                   0x0048F1, 0x004AF9, 0x004CFF};

const QImage& BarPicture() {
    static const QImage picture = [] {
        const int rows = int(kGradientToMiddle.size()) * 2 - 1;
        QImage image(1, rows, QImage::Format_RGB32);
        for (int row = 0; row < rows; ++row) {
            const int fromEdge = row < int(kGradientToMiddle.size()) ? row : rows - 1 - row;
            image.setPixel(0, row, 0xFF000000u | kGradientToMiddle[size_t(fromEdge)]);
        }
        return image;
    }();
    return picture;
}

QFont BarFont() {
    QFont font(QString::fromUtf8(kFontFace));
    font.setPixelSize(kFontPixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

CProgressCtrlEx::CProgressCtrlEx() : m_strText(QStringLiteral("0 %")) {}

void CProgressCtrlEx::SetRange(int minimum, int maximum) {
    m_nMinimum = minimum;
    m_nMaximum = maximum;
    m_nPosition = 0;
    m_nPercent = 0;
    m_strText = QStringLiteral("0 %");
}

void CProgressCtrlEx::SetPos(int position, bool showPercent) {
    m_nPosition = position;
    // A range without a maximum shows nothing done.
    const double percent =
        m_nMaximum != 0 ? static_cast<double>(position) * 100.0 / m_nMaximum : 0.0;
    m_nPercent = percent < 0 ? 0 : static_cast<int>(percent);
    if (showPercent)
        m_strText = QStringLiteral("%1 %").arg(m_nPercent);
}

void CProgressCtrlEx::SetText(const QString& text) {
    m_strText = text;
}

int CProgressCtrlEx::FillWidth(int percent, int width) {
    int fill = percent * (width - 2) / 100;
    if (fill >= width - 2)
        fill = width - 3;
    if (percent == 100)
        fill = width - 1;
    return fill;
}

void CProgressCtrlEx::Paint(QPainter& painter, const QRect& bar) const {
    const int width = bar.width();
    const int height = bar.height();
    if (width <= 0 || height <= 0)
        return;
    painter.save();
    painter.translate(bar.topLeft());
    painter.setPen(QColor::fromRgb(kFrameColour));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, width - 1, height - 1);
    const int fill = FillWidth(m_nPercent, width);
    if (fill > 0 && height > 2)
        painter.drawImage(QRect(0, 1, fill, height - 2), BarPicture());
    painter.setFont(BarFont());
    const QRect whole(0, 0, width, height);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setClipRect(QRect(0, 0, fill + 1, height));
    painter.setPen(Qt::white);
    painter.drawText(whole, flags, m_strText);
    painter.setClipRect(QRect(fill + 1, 0, width - fill - 1, height));
    painter.setPen(Qt::black);
    painter.drawText(whole, flags, m_strText);
    painter.restore();
}
