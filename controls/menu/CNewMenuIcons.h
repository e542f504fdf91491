#pragma once
// A shared image source of menu icons: the images of a toolbar (or of a
// table of commands over a bitmap), all of one size, each entry keyed by its
// command. Every entry holds three images prepared once: the normal image at
// 3i, the darker image (DarkenColor 50 per pixel) at 3i + 1 and the disabled
// image (MixColor86(LightenColor 100 of GrayColor, the menu-bar colour)) at
// 3i + 2; the draw operations pick them by index.
// Sources are counted by the item data that use them (AddRef / Release) and
// kept in the process-wide list of MenuImageSources; a source whose count
// falls to 0 leaves the list and deletes itself, so sources live on the heap.
// User-interface thread only.

#include <span>

#include <QImage>
#include <QList>
#include <QSize>
#include <QtGlobal>

#include "skin/SkinColor.h"

// A mask colour that masks nothing.
inline constexpr SkinColorRef kMenuNoMask = 0xFFFFFFFFu;
// A mask colour that stands for the colour of each picture's top-left pixel.
inline constexpr SkinColorRef kMenuDefaultMask = 0xFF000000u;

class CNewMenuIcons {
public:
    CNewMenuIcons();
    virtual ~CNewMenuIcons();
    CNewMenuIcons(const CNewMenuIcons&) = delete;
    CNewMenuIcons& operator=(const CNewMenuIcons&) = delete;

    // 3 x the index of the last entry keyed by the command, or -1.
    virtual int FindCommand(quint32 command) const;
    // Loads the resource's bitmap again at the current image size (16 x 16
    // when there is none) and rebuilds the images; nothing without a resource.
    virtual void Reload();
    // Loads from a table of words: bitmap resource, image width, image
    // height, then the commands ended by 0. True when at least one command
    // was listed and the bitmap loaded.
    virtual bool LoadFromTable(std::span<const quint16> table, SkinColorRef maskColor);
    // Loads the toolbar resource and the bitmap of the same number. True when
    // at least one command was listed and the bitmap loaded.
    virtual bool LoadToolbar(int resource);
    // True when the mask colour is this source's, the table's bitmap is this
    // source's resource (not 0) and every key equals the table's command at
    // its index.
    virtual bool MatchTable(std::span<const quint16> table, SkinColorRef maskColor) const;
    // True for the same resource number (0, no resource, never matches).
    virtual bool MatchResource(int resource) const;
    // Replaces the images with the bitmap resource cut into images of the
    // size, masked with the mask colour (normal images only; RebuildImages
    // adds the other two). True when the bitmap loaded and holds at least
    // one image; on false the images stay as they were.
    virtual bool LoadBitmapImages(int imageWidth, int imageHeight, int resource);
    // Appends the darker (or disabled) image of the icon, or replaces the
    // image at index; answers the image's index, or -1 when index is outside
    // the images or the icon is null.
    virtual int AddDarkerImage(const QImage& icon, int index = -1);
    virtual int AddDisabledImage(const QImage& icon, int index = -1);
    // Rebuilds the list as normal, darker and disabled image for every image
    // it held. False (and nothing done) when it held none.
    virtual bool RebuildImages();

    // Reference counting: Release at 0 takes the source out of the
    // process-wide list and deletes it.
    void AddRef() { ++references_; }
    void Release();
    int ReferenceCount() const { return references_; }

    int Resource() const { return resource_; }
    int ColorCount() const { return colorCount_; }
    SkinColorRef MaskColor() const { return maskColor_; }
    void SetMaskColor(SkinColorRef maskColor) { maskColor_ = maskColor; }
    QSize ImageSize() const { return imageSize_; }
    int ImageCount() const { return int(images_.size()); }
    // The image at the index, null outside the list.
    QImage Image(int index) const;
    const QList<quint32>& Keys() const { return keys_; }

    // The darker and disabled looks of one picture (alpha kept).
    static QImage DarkerImage(const QImage& icon);
    static QImage DisabledImage(const QImage& icon);
    // The picture with its pixels of the mask colour made transparent, in
    // 32-bit ARGB; kMenuNoMask keeps every pixel, kMenuDefaultMask masks the
    // colour of the top-left pixel.
    static QImage MaskedImage(const QImage& picture, SkinColorRef maskColor);

protected:
    // The picture cut to the image size (padded with transparency where it
    // is smaller).
    QImage FitToImageSize(const QImage& picture) const;
    int StoreImage(const QImage& image, int index);

    int resource_ = 0;
    int colorCount_ = 0;
    SkinColorRef maskColor_ = kMenuNoMask;
    QSize imageSize_;
    QList<QImage> images_;
    QList<quint32> keys_;
    int references_ = 0;
};
