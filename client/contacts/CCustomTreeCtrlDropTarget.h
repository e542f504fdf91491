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
    // The dropped paths in their order: a folder contributes every file
    // below it (sub-folders entered, by name), any other path is kept as it
    // is, whether it exists or not.
    static QStringList DroppedFiles(const QMimeData& data);
    // Appends the files below folder, recursively, by full path. Folders
    // reached through a symbolic link are not entered, so a link loop ends.
    static void CollectFolderFiles(const QString& folder, QStringList& files);
};
