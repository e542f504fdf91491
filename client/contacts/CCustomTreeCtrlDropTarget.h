#pragma once
// Files dragged from the desktop onto a contact tree: the paths a drop
// carries, with every folder replaced by the files below it.
// Stateless; thread-safe (reads the file system only).

#include <QString>
#include <QStringList>

class QMimeData;

class CCustomTreeCtrlDropTarget {
public:
    // True when the data offers files (local file URLs).
    static bool OffersFiles(const QMimeData& data);
    // The dropped paths in their order, as every drop target of the client
    // gathers them (platform::FolderWalk): a folder contributes the regular
    // files below it (sub-folders entered, by name, no link followed), a
    // link to a folder nothing, any other path is kept as it is, whether it
    // exists or not.
    static QStringList DroppedFiles(const QMimeData& data);
};
