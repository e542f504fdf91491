#include "controls/menu/CNewMenuIcons.h"

#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuImageSources.h"
#include "controls/menu/MenuResources.h"

namespace {

SkinColorRef toColorRef(QRgb pixel) {
    return SkinRgb(quint8(qRed(pixel)), quint8(qGreen(pixel)), quint8(qBlue(pixel)));
}

QRgb toRgb(SkinColorRef color, int alpha) {
    return qRgba(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF), alpha);
}

// The picture with every visible pixel's colour changed, its alpha (the
// mask) kept.
template <typename ColorOp>
QImage recolored(const QImage& picture, ColorOp op) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                line[x] = toRgb(op(toColorRef(line[x])), qAlpha(line[x]));
        }
    }
    return image;
}

}  // namespace

CNewMenuIcons::CNewMenuIcons() = default;

CNewMenuIcons::~CNewMenuIcons() {
    // A source deleted by its owner must not stay behind in the list.
    MenuImageSources::Remove(this);
}

int CNewMenuIcons::FindCommand(quint32 command) const {
    for (qsizetype i = keys_.size() - 1; i >= 0; --i) {
        if (keys_[i] == command)
            return int(3 * i);
    }
    return -1;
}

void CNewMenuIcons::Reload() {
    if (resource_ == 0)
        return;
    const QSize size = imageSize_.isValid() && !imageSize_.isEmpty() ? imageSize_ : QSize(16, 16);
    if (LoadBitmapImages(size.width(), size.height(), resource_))
        RebuildImages();
}

bool CNewMenuIcons::LoadFromTable(std::span<const quint16> table, SkinColorRef maskColor) {
    if (table.size() < 3)
        return false;
    maskColor_ = maskColor;
    resource_ = table[0];
    keys_.clear();
    for (std::size_t i = 3; i < table.size() && table[i] != 0; ++i)
        keys_.append(table[i]);
    const bool loaded = LoadBitmapImages(table[1], table[2], resource_);
    if (loaded)
        RebuildImages();
    return loaded && !keys_.isEmpty();
}

bool CNewMenuIcons::LoadToolbar(int resource) {
    resource_ = resource;
    const std::optional<MenuToolbarResource> toolbar = MenuResources::Toolbar(resource);
    if (!toolbar)
        return false;
    keys_.clear();
    for (quint16 command : toolbar->commands) {
        if (command != 0)
            keys_.append(command);
    }
    const bool loaded = LoadBitmapImages(toolbar->imageWidth, toolbar->imageHeight, resource);
    if (loaded)
        RebuildImages();
    return loaded && !keys_.isEmpty();
}

bool CNewMenuIcons::MatchTable(std::span<const quint16> table, SkinColorRef maskColor) const {
    if (table.size() < 3 || maskColor != maskColor_ || table[0] == 0 || table[0] != resource_)
        return false;
    for (qsizetype i = 0; i < keys_.size(); ++i) {
        const std::size_t at = std::size_t(3 + i);
        if (at >= table.size() || table[at] == 0 || table[at] != keys_[i])
            return false;
    }
    return true;
}

bool CNewMenuIcons::MatchResource(int resource) const {
    return resource != 0 && resource == resource_;
}

bool CNewMenuIcons::LoadBitmapImages(int imageWidth, int imageHeight, int resource) {
    if (imageWidth <= 0 || imageHeight <= 0)
        return false;
    int colorCount = 0;
    const QImage bitmap = LoadBitmapResource(resource, &colorCount);
    const int count = bitmap.isNull() ? 0 : bitmap.width() / imageWidth;
    if (count == 0)
        return false;
    colorCount_ = colorCount;
    imageSize_ = QSize(imageWidth, imageHeight);
    images_.clear();
    const QImage masked = MaskedImage(bitmap, maskColor_);
    for (int i = 0; i < count; ++i)
        images_.append(masked.copy(i * imageWidth, 0, imageWidth, imageHeight));
    return true;
}

int CNewMenuIcons::AddDarkerImage(const QImage& icon, int index) {
    if (icon.isNull())
        return -1;
    return StoreImage(DarkerImage(FitToImageSize(icon)), index);
}

int CNewMenuIcons::AddDisabledImage(const QImage& icon, int index) {
    if (icon.isNull())
        return -1;
    return StoreImage(DisabledImage(FitToImageSize(icon)), index);
}

bool CNewMenuIcons::RebuildImages() {
    if (images_.isEmpty())
        return false;
    const QList<QImage> old = std::move(images_);
    images_.clear();
    images_.reserve(old.size() * 3);
    for (const QImage& image : old) {
        images_.append(image);
        AddDarkerImage(image);
        AddDisabledImage(image);
    }
    return true;
}

void CNewMenuIcons::Release() {
    if (references_ > 0)
        --references_;
    if (references_ == 0)
        delete this;
}

QImage CNewMenuIcons::Image(int index) const {
    if (index < 0 || index >= images_.size())
        return {};
    return images_[index];
}

QImage CNewMenuIcons::DarkerImage(const QImage& icon) {
    return recolored(icon, [](SkinColorRef color) { return DarkenColor(50, color); });
}

QImage CNewMenuIcons::DisabledImage(const QImage& icon) {
    const SkinColorRef barColor = GetMenuBarColor();
    return recolored(icon, [barColor](SkinColorRef color) {
        return MixColor86(LightenColor(100, GrayColor(color)), barColor);
    });
}

QImage CNewMenuIcons::MaskedImage(const QImage& picture, SkinColorRef maskColor) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (maskColor == kMenuNoMask || image.isNull())
        return image;
    const QRgb masked = maskColor == kMenuDefaultMask ? (image.pixel(0, 0) & 0x00FFFFFFu)
                                                      : (toRgb(maskColor, 0) & 0x00FFFFFFu);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == masked)
                line[x] = 0;
        }
    }
    return image;
}

QImage CNewMenuIcons::FitToImageSize(const QImage& picture) const {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (image.size() == imageSize_)
        return image;
    // copy() fills what lies outside the picture with 0: transparent.
    return image.copy(QRect(QPoint(0, 0), imageSize_));
}

int CNewMenuIcons::StoreImage(const QImage& image, int index) {
    if (index == -1) {
        images_.append(image);
        return int(images_.size() - 1);
    }
    if (index < 0 || index >= images_.size())
        return -1;
    images_[index] = image;
    return index;
}
