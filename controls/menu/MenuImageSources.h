#pragma once
// The process-wide list of image sources shared by all menus, and the
// lookups a menu uses to find or make the source of an icon. A menu supplies
// its bitmap background colour (the mask colour of new sources) and whether
// its icon ids are icon handles (MenuResources) rather than bitmap numbers.
// Sources in the list are counted by their users; the list only points at
// them, and DeleteList (process end) forgets it without deleting them.
// User-interface thread only; not locked.

#include <span>

#include <QImage>
#include <QList>

#include "controls/menu/CNewMenuBitmaps.h"
#include "controls/menu/CNewMenuIcons.h"

class MenuImageSources {
public:
    // The list, made on first use.
    static const QList<CNewMenuIcons*>& Sources();
    static void Add(CNewMenuIcons* source);
    // Takes the source out of the list (the caller keeps it).
    static void Remove(CNewMenuIcons* source);
    static bool Contains(const CNewMenuIcons* source);
    // Calls Reload on every source.
    static void ReloadAll();
    // Forgets the list at process end; the sources go with their last
    // reference.
    static void DeleteList();

    // The listed source of the toolbar resource, else a new toolbar source
    // masked with the colour that joins the list when it loads; none when the
    // toolbar cannot be loaded.
    static CNewMenuIcons* GetToolbarSource(int toolbarResource, SkinColorRef maskColor);
    // The listed source equal to the table (MatchTable), else a new one
    // loaded from it that joins the list; none when it cannot be loaded.
    static CNewMenuIcons* GetTableSource(std::span<const quint16> table, SkinColorRef maskColor);
    // The bitmap source that holds (or takes) the bitmap resource, or with
    // iconsAreHandles the icon of that handle as command 0. index gets the
    // entry's normal image index, -1 with none.
    static CNewMenuBitmaps* GetBitmapSource(int resourceOrHandle, SkinColorRef maskColor,
                                            bool iconsAreHandles, int& index);
    // The bitmap source that takes the image list's image at imageIndex for
    // the command; none (index -1) for no list or an index outside it.
    static CNewMenuBitmaps* GetIconSource(quint32 command, const QList<QImage>* imageList,
                                          int imageIndex, SkinColorRef maskColor, int& index);
    // The bitmap source that takes the bitmap object, masked with the colour
    // as given.
    static CNewMenuBitmaps* GetBitmapObjectSource(const QImage& bitmap, SkinColorRef maskColor,
                                                  int& index);
    // Whether the toolbar resource lists the command.
    static bool ToolbarHasCommand(quint32 command, int toolbarResource);
};
