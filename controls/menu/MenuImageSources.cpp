#include "controls/menu/MenuImageSources.h"

#include "controls/menu/MenuResources.h"

namespace {

QList<CNewMenuIcons*>* sourceList = nullptr;

// Offers a picture to every bitmap source of the list in turn, then to a
// new one that joins the list when it takes it.
template <typename Offer>
CNewMenuBitmaps* offerToBitmapSources(SkinColorRef maskColor, int& index, Offer offer) {
    const QList<CNewMenuIcons*> sources = MenuImageSources::Sources();
    for (CNewMenuIcons* source : sources) {
        if (auto* bitmaps = dynamic_cast<CNewMenuBitmaps*>(source)) {
            index = offer(*bitmaps);
            if (index >= 0)
                return bitmaps;
        }
    }
    auto* fresh = new CNewMenuBitmaps;
    fresh->SetMaskColor(maskColor);
    index = offer(*fresh);
    if (index < 0) {
        delete fresh;
        return nullptr;
    }
    MenuImageSources::Add(fresh);
    return fresh;
}

}  // namespace

const QList<CNewMenuIcons*>& MenuImageSources::Sources() {
    if (!sourceList)
        sourceList = new QList<CNewMenuIcons*>;
    return *sourceList;
}

void MenuImageSources::Add(CNewMenuIcons* source) {
    Sources();
    if (source && !sourceList->contains(source))
        sourceList->append(source);
}

void MenuImageSources::Remove(CNewMenuIcons* source) {
    if (sourceList)
        sourceList->removeAll(source);
}

bool MenuImageSources::Contains(const CNewMenuIcons* source) {
    return sourceList && sourceList->contains(source);
}

void MenuImageSources::ReloadAll() {
    const QList<CNewMenuIcons*> sources = Sources();
    for (CNewMenuIcons* source : sources)
        source->Reload();
}

void MenuImageSources::DeleteList() {
    delete sourceList;
    sourceList = nullptr;
}

CNewMenuIcons* MenuImageSources::GetToolbarSource(int toolbarResource, SkinColorRef maskColor) {
    for (CNewMenuIcons* source : Sources()) {
        if (source->MatchResource(toolbarResource))
            return source;
    }
    auto* fresh = new CNewMenuIcons;
    fresh->SetMaskColor(maskColor);
    if (!fresh->LoadToolbar(toolbarResource)) {
        delete fresh;
        return nullptr;
    }
    Add(fresh);
    return fresh;
}

CNewMenuIcons* MenuImageSources::GetTableSource(std::span<const quint16> table,
                                                SkinColorRef maskColor) {
    for (CNewMenuIcons* source : Sources()) {
        if (source->MatchTable(table, maskColor))
            return source;
    }
    auto* fresh = new CNewMenuIcons;
    if (!fresh->LoadFromTable(table, maskColor)) {
        delete fresh;
        return nullptr;
    }
    Add(fresh);
    return fresh;
}

CNewMenuBitmaps* MenuImageSources::GetBitmapSource(int resourceOrHandle, SkinColorRef maskColor,
                                                   bool iconsAreHandles, int& index) {
    if (iconsAreHandles) {
        const QImage icon = MenuResources::IconFromHandle(resourceOrHandle);
        return offerToBitmapSources(
            maskColor, index, [&icon](CNewMenuBitmaps& source) { return source.AddIcon(icon, 0); });
    }
    return offerToBitmapSources(maskColor, index, [&](CNewMenuBitmaps& source) {
        return source.AddBitmapResource(resourceOrHandle, maskColor);
    });
}

CNewMenuBitmaps* MenuImageSources::GetIconSource(quint32 command, const QList<QImage>* imageList,
                                                 int imageIndex, SkinColorRef maskColor,
                                                 int& index) {
    index = -1;
    if (!imageList || imageIndex < 0 || imageIndex >= imageList->size())
        return nullptr;
    const QImage icon = imageList->at(imageIndex);
    return offerToBitmapSources(
        maskColor, index, [&](CNewMenuBitmaps& source) { return source.AddIcon(icon, command); });
}

CNewMenuBitmaps* MenuImageSources::GetBitmapObjectSource(const QImage& bitmap,
                                                         SkinColorRef maskColor, int& index) {
    return offerToBitmapSources(maskColor, index, [&](CNewMenuBitmaps& source) {
        return source.AddBitmap(bitmap, maskColor);
    });
}

bool MenuImageSources::ToolbarHasCommand(quint32 command, int toolbarResource) {
    const std::optional<MenuToolbarResource> toolbar = MenuResources::Toolbar(toolbarResource);
    return toolbar && command != 0 && command <= 0xFFFF &&
           toolbar->commands.contains(quint16(command));
}
