#pragma once
// A shared image source of single pictures: bitmap resources, bitmap
// objects and icons, each an entry of its own with its own mask colour. All
// images of one source have one size; a picture of another size is refused
// (index -1) so that it goes to another source.
// User-interface thread only; counted and listed as CNewMenuIcons.

#include <QImage>
#include <QList>

#include "controls/menu/CNewMenuIcons.h"

class CNewMenuBitmaps : public CNewMenuIcons {
public:
    CNewMenuBitmaps();
    ~CNewMenuBitmaps() override;

    // Renews every entry's darker and disabled image from its normal image,
    // in place (the menu colours may have changed).
    void Reload() override;

    // The bitmap resource's entry: an entry already keyed by the resource
    // answers its index; else the bitmap is added with the mask colour. The
    // entry's normal image index, or -1 when the bitmap is missing or of
    // another size.
    int AddBitmapResource(int resource, SkinColorRef maskColor);
    // The icon's entry: a command other than 0 that an entry holds has that
    // entry's three images replaced; else a new entry (no mask colour). The
    // normal image index, or -1 when the icon is null or of another size.
    int AddIcon(const QImage& icon, quint32 command);
    // A new entry keyed 0 for the bitmap with the mask colour. The normal
    // image index, or -1 when the bitmap is null or of another size.
    int AddBitmap(const QImage& bitmap, SkinColorRef maskColor);

    // The mask colour of each entry (kMenuNoMask for an icon).
    const QList<SkinColorRef>& EntryMasks() const { return masks_; }

private:
    bool AcceptsSize(const QSize& size);
    int AppendEntry(const QImage& picture, SkinColorRef maskColor, quint32 key);

    QList<SkinColorRef> masks_;
};
