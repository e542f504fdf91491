#pragma once
// The desktop's file-type icons for list controls: every object shares one
// small and one large image list, which the first object attaches and the
// last one detaches. Both lists index the same process-wide table of icons,
// so an index from GetIconIndex means the same icon in either list, and the
// same icon always gets the same index (the table outlives the lists, as the
// desktop's own icons outlive any one window).
// User-interface thread only: the lists, the table and the object count.

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class CSystemImageList {
public:
    // One of the two shared lists: the icons of the shared table at one size.
    // A QObject so that its users can watch for the last CSystemImageList
    // taking it away.
    class ImageList : public QObject {
    public:
        explicit ImageList(bool small);

        bool IsSmall() const { return small_; }
        QSize GetIconSize() const { return size_; }
        int GetImageCount() const;
        // Null for an index outside the table.
        QIcon GetIcon(int index) const;
        // The icon at the list's size, transparent around it; null for an
        // index outside the table.
        QPixmap GetPixmap(int index) const;

    private:
        bool small_;
        QSize size_;
    };

    CSystemImageList();
    ~CSystemImageList();
    CSystemImageList(const CSystemImageList&) = delete;
    CSystemImageList& operator=(const CSystemImageList&) = delete;

    ImageList* GetImageList(bool small) const;

    // The index of the icon for `name`: a name starting with "." is a file
    // type by its extension; a name ending in ".ico" (exactly these lower-case
    // letters) gets the icon of the type ".ico", since an icon file is shown
    // as one rather than as its own picture; anything else is a path whose
    // file or folder is examined (with `open`, a folder shows open). -1 when
    // no icon can be found, as for a path that does not exist.
    int GetIconIndex(const QString& name, bool open) const;

    // The number of objects alive.
    static int GetObjectCount();
};
