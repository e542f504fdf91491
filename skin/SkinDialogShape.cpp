#include "skin/SkinDialogShape.h"

#include <pugixml.hpp>

#include <QPainterPath>
#include <QPolygonF>

#include "skin/SkinPropertyWalk.h"

namespace {

qint32 valueAttribute(const pugi::xml_node& property, const char* attribute = "value") {
    return SkinPropertyWalk::ToLong(property.attribute(attribute).value());
}

// Where the region property of that name goes, or null.
int* regionField(std::string_view name, SkinDialogRegion& region) {
    if (name == "region_offset_x")
        return &region.offsetX;
    if (name == "region_offset_y")
        return &region.offsetY;
    if (name == "region_offset_x2")
        return &region.offsetX2;
    if (name == "region_offset_y2")
        return &region.offsetY2;
    if (name == "region_width_ellipse")
        return &region.ellipseWidth;
    if (name == "region_height_ellipse")
        return &region.ellipseHeight;
    return nullptr;
}

}  // namespace

QRect SkinDialogRegionRect(const SkinDialogRegion& region, QSize windowSize) {
    const int width = windowSize.width();
    const int height = windowSize.height();
    const int left = region.offsetX < 0 ? region.offsetX + width : region.offsetX;
    const int top = region.offsetY < 0 ? region.offsetY + height : region.offsetY;
    const int right = width - region.offsetX2;
    const int bottom = height - region.offsetY2;
    return QRect(left, top, right - left, bottom - top);
}

QRegion SkinDialogRegionShape(const SkinDialogRegion& region, QSize windowSize) {
    const QRect rect = SkinDialogRegionRect(region, windowSize);
    if (rect.width() <= 0 || rect.height() <= 0)
        return QRegion();
    if (region.ellipseWidth <= 0 || region.ellipseHeight <= 0)
        return QRegion(rect);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), region.ellipseWidth / 2.0, region.ellipseHeight / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

bool IsInSkinDragBand(const SkinDragBand& band, QPoint clientPoint, int clientWidth) {
    return band.leftTop.y() <= clientPoint.y() && clientPoint.y() <= band.height &&
           band.leftTop.x() <= clientPoint.x() && clientPoint.x() <= clientWidth - band.rightOffset;
}

bool ReadSkinDialogShapeProperty(const pugi::xml_node& property, std::string_view prefix,
                                 QSize& size, SkinDragBand& band, SkinDialogRegion& region) {
    const std::string_view name = property.attribute("name").value();
    if (int* field = regionField(name, region)) {
        *field = valueAttribute(property);
        return true;
    }
    if (name.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view rest = name.substr(prefix.size());
    if (rest == "default_width")
        size.setWidth(valueAttribute(property));
    else if (rest == "default_height")
        size.setHeight(valueAttribute(property));
    else if (rest == "ct_r_offset")
        band.rightOffset = valueAttribute(property);
    else if (rest == "ct_height")
        band.height = valueAttribute(property);
    else if (rest == "ct_lt_offset")
        band.leftTop = QPoint(valueAttribute(property, "x"), valueAttribute(property, "y"));
    else
        return false;
    return true;
}
