#include "controls/menu/MenuDrawingSupport.h"

#include <cstring>

#include <QColor>
#include <QLinearGradient>
#include <QPainter>

#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuSystemValues.h"
#include "platform/Prompt.h"

namespace {

int channel(SkinColorRef color, int shift) {
    return int((color >> shift) & 0xFF);
}

// The colour of the strip n pixels from the start of a d-pixel run.
SkinColorRef stepColor(SkinColorRef from, SkinColorRef to, int n, int d) {
    if (d == 0)
        return from;
    auto step = [&](int shift) {
        const int start = channel(from, shift);
        return quint8((start + MulDiv(channel(to, shift) - start, n, d)) & 0xFF);
    };
    return SkinRgb(step(0), step(8), step(16));
}

void fillSolid(QPainter& painter, const QRect& rect, SkinColorRef color, bool nearest) {
    painter.fillRect(rect, SkinColorToQColor(nearest ? NearestScreenColor(color) : color));
}

}  // namespace

int OsVersionCode(bool ntBased, int majorVersion, int minorVersion) {
    if (ntBased) {
        if (majorVersion < 4)
            return 1;
        if (majorVersion == 4)
            return 5;
        if (majorVersion == 5 && minorVersion == 0)
            return 6;
        return 7;
    }
    if (majorVersion < 4)
        return 0;
    if (majorVersion == 4 && minorVersion == 10)
        return 3;
    if (majorVersion == 4 && minorVersion == 90)
        return 4;
    return 2;
}

int GetOsVersionCode() {
    const MenuSystemValues& values = menuSystemValues();
    return OsVersionCode(values.ntBased, values.majorVersion, values.minorVersion);
}

int HasDropShadow() {
    return menuSystemValues().dropShadow ? 1 : 0;
}

int GetDeviceColorCount() {
    const int colors = menuSystemValues().deviceColors;
    return colors == -1 ? 0xFA00 : colors;
}

void GradientFillRect(QPainter& painter, const QRect& rect, SkinColorRef from, SkinColorRef to,
                      bool horizontal, bool nearest) {
    if (GetDeviceColorCount() > 256 || !nearest) {
        if (menuSystemValues().hasGradientFill) {
            const QPointF start = rect.topLeft();
            const QPointF end = horizontal ? QPointF(rect.left() + rect.width(), rect.top())
                                           : QPointF(rect.left(), rect.top() + rect.height());
            QLinearGradient gradient(start, end);
            gradient.setColorAt(0, SkinColorToQColor(from));
            gradient.setColorAt(1, SkinColorToQColor(to));
            painter.fillRect(rect, gradient);
            return;
        }
        nearest = false;
    }
    fillSolid(painter, rect, to, nearest);
    const int d = (horizontal ? rect.width() : rect.height()) - 2;
    for (int n = 0; n <= d; n += 2) {
        const QRect strip = horizontal ? QRect(rect.left() + n, rect.top(), 2, rect.height())
                                       : QRect(rect.left(), rect.top() + n, rect.width(), 2);
        fillSolid(painter, strip, stepColor(from, to, n, d), nearest);
    }
}

void ShowLastErrorBox(int errorNumber) {
    if (errorNumber == 0)
        return;
    platform::PromptRequest request;
    request.caption = QStringLiteral("Error");
    request.icon = platform::PromptIcon::Information;
    request.buttons = platform::PromptButtons::Ok;
    // Unlike strerror, this answers null for a number the system has no text for.
    if (const char* text = strerrordesc_np(errorNumber))
        request.text = QString::fromLocal8Bit(text);
    else
        request.text = QString::asprintf("Error message 0x%lx not found",
                                         static_cast<unsigned long>(unsigned(errorNumber)));
    platform::prompt().ask(request);
}
