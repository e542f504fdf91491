#include "skin/SkinControlRecords.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

SkinColorRef toColorRef(const QColor& color) {
    return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

}  // namespace

_tagSkinFlatSplitterWndData::_tagSkinFlatSplitterWndData() {
    const QPalette palette = QGuiApplication::palette();
    clrBtnShadowColor = toColorRef(palette.color(QPalette::Active, QPalette::Dark));
    clrBtnHighlightColor = toColorRef(palette.color(QPalette::Active, QPalette::Light));
    clrBtnBackgroundColor = toColorRef(palette.color(QPalette::Active, QPalette::Button));
}
