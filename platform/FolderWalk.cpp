#include "platform/FolderWalk.h"

#include <vector>

#include <QDir>
#include <QUrl>

namespace platform {

namespace {

QFileInfoList EntriesOf(const QString& folder) {
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// One folder being walked: its entries and the next one to look at.
struct OpenFolder {
    QFileInfoList entries;
    qsizetype next = 0;
};

}  // namespace

QStringList FolderWalk::LocalPaths(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool FolderWalk::IsWalkableFolder(const QFileInfo& path) {
    return path.isDir() && !path.isSymLink();
}

// A stack of open folders instead of recursion: a deep tree cannot exhaust
// the thread's stack.
void FolderWalk::ForEachFileBelow(const QString& folder, const FileVisit& visit) {
    std::vector<OpenFolder> open;
    open.push_back({EntriesOf(folder), 0});
    while (!open.empty()) {
        OpenFolder& current = open.back();
        if (current.next == current.entries.size()) {
            open.pop_back();
            continue;
        }
        const QFileInfo entry = current.entries.at(current.next++);
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            open.push_back({EntriesOf(entry.absoluteFilePath()), 0});
        else if (entry.isFile())
            visit(entry);
    }
}

void FolderWalk::ForEachDroppedFile(const QStringList& droppedPaths, const FileVisit& visit) {
    for (const QString& path : droppedPaths) {
        const QFileInfo info(path);
        if (IsWalkableFolder(info))
            ForEachFileBelow(info.absoluteFilePath(), visit);
        else if (!info.isDir())
            visit(info);
    }
}

QStringList FolderWalk::DroppedFiles(const QStringList& droppedPaths) {
    QStringList files;
    ForEachDroppedFile(droppedPaths,
                       [&files](const QFileInfo& file) { files.append(file.filePath()); });
    return files;
}

}  // namespace platform
