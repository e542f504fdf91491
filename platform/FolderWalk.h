#pragma once
// The files that a drop of files and folders stands for, gathered the same
// way by every drop target of the programs: a dropped folder gives every
// regular file beneath it, depth first, each folder's entries in name order
// and each sub-folder entered where it is met. Symbolic links inside a
// folder are never followed, to files or to folders, so no loop of links
// keeps a walk going and no walk leaves the folder that was dropped; a
// dropped link to a folder is not walked either. Devices, pipes and sockets
// inside a folder are left out: opening one could wait forever.
// Any thread; nothing is shared.

#include <functional>

#include <QFileInfo>
#include <QMimeData>
#include <QString>
#include <QStringList>

namespace platform {

class FolderWalk {
public:
    using FileVisit = std::function<void(const QFileInfo& file)>;

    // The local paths among the URLs of dropped data, in their order; empty
    // for no data and for data that holds no local file.
    static QStringList LocalPaths(const QMimeData* data);

    // A folder that a drop walks: a folder, and not a link to one.
    static bool IsWalkableFolder(const QFileInfo& path);

    // Every regular file below `folder`, in walking order.
    static void ForEachFileBelow(const QString& folder, const FileVisit& visit);

    // The dropped paths in order: each walkable folder as the files below
    // it, each link to a folder as nothing, anything else as itself (as
    // given, whether it exists or not: the caller checks it).
    static void ForEachDroppedFile(const QStringList& droppedPaths, const FileVisit& visit);
    static QStringList DroppedFiles(const QStringList& droppedPaths);
};

}  // namespace platform
