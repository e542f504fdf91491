#include "controls/menu/CNewBrush.h"

#include <QImage>
#include <QPainter>

#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

QBrush gradientPatternBrush(SkinColorRef color) {
    QImage pattern(CNewBrush::PatternWidth(), CNewBrush::kPatternHeight, QImage::Format_RGB32);
    QPainter painter(&pattern);
    GradientFillRect(painter, pattern.rect(), color, LightenColor(110, color), true, true);
    painter.end();
    return QBrush(pattern);
}

}  // namespace

CNewBrush::CNewBrush(Kind kind, SkinColorRef color)
    : kind_(kind),
      color_(color),
      brush_(kind == GradientPattern ? gradientPatternBrush(color)
                                     : QBrush(SkinColorToQColor(color))) {}

int CNewBrush::PatternWidth() {
    return (menuSystemValues().fullScreenWidth + 16) & ~7;
}
