#include "controls/menu/CNewMenuBitmaps.h"

#include "controls/menu/MenuResources.h"

CNewMenuBitmaps::CNewMenuBitmaps() = default;

CNewMenuBitmaps::~CNewMenuBitmaps() = default;

void CNewMenuBitmaps::Reload() {
    for (int normal = 0; normal + 2 < images_.size(); normal += 3) {
        const QImage image = images_[normal];
        AddDarkerImage(image, normal + 1);
        AddDisabledImage(image, normal + 2);
    }
}

int CNewMenuBitmaps::AddBitmapResource(int resource, SkinColorRef maskColor) {
    if (resource <= 0)
        return -1;
    const int held = FindCommand(quint32(resource));
    if (held >= 0)
        return held;
    int colorCount = 0;
    const QImage bitmap = LoadBitmapResource(resource, &colorCount);
    if (bitmap.isNull() || !AcceptsSize(bitmap.size()))
        return -1;
    colorCount_ = colorCount;
    return AppendEntry(bitmap, maskColor, quint32(resource));
}

int CNewMenuBitmaps::AddIcon(const QImage& icon, quint32 command) {
    if (icon.isNull() || !AcceptsSize(icon.size()))
        return -1;
    if (command != 0) {
        const int held = FindCommand(command);
        if (held >= 0) {
            StoreImage(FitToImageSize(icon), held);
            AddDarkerImage(icon, held + 1);
            AddDisabledImage(icon, held + 2);
            return held;
        }
    }
    return AppendEntry(icon, kMenuNoMask, command);
}

int CNewMenuBitmaps::AddBitmap(const QImage& bitmap, SkinColorRef maskColor) {
    if (bitmap.isNull() || !AcceptsSize(bitmap.size()))
        return -1;
    return AppendEntry(bitmap, maskColor, 0);
}

bool CNewMenuBitmaps::AcceptsSize(const QSize& size) {
    if (images_.isEmpty()) {
        imageSize_ = size;
        return true;
    }
    return size == imageSize_;
}

int CNewMenuBitmaps::AppendEntry(const QImage& picture, SkinColorRef maskColor, quint32 key) {
    masks_.append(maskColor);
    keys_.append(key);
    const QImage normal = FitToImageSize(MaskedImage(picture, maskColor));
    const int index = StoreImage(normal, -1);
    AddDarkerImage(normal);
    AddDisabledImage(normal);
    return index;
}
