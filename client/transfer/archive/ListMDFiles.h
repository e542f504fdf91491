#pragma once
// The archive's listing of one kind's items: every file in the logged-in
// user's folder of the kind whose extension is the kind's, compared without
// regard to case, newest first. Pure functions over the file system;
// thread-safe.

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// One file found, with its creation time in nanoseconds since 1970.
struct MDFileEntry {
    QString path;
    qint64 created = 0;
};

// Empties files, then appends the full paths of the kind's items in the
// logged-in user's folder, ordered as OrderNewestFirst orders them. An
// unknown kind leaves files empty.
void ListMDFiles(int kind, QStringList& files);
// Lists the kind's items as ListMDFiles does, reading each one as soon as
// it is found: `read` gets every path in the order the folder holds the
// files, right after the file's creation time was read, while the file
// system still has its entry at hand (opening it after the whole folder
// was listed and ordered looks each name up cold). Then `visit` gets each
// path in ListMDFiles' order with its place among the reads (0 for the
// first read). While the reads run, the items of the folder are opened
// through the folder as it was listed (MDFolderScope), without walking
// each path again; anything else, and everything after them, by its path.
void ReadMDFilesInFolderOrder(int kind, const std::function<void(const QString& path)>& read,
                              const std::function<void(size_t read, const QString& path)>& visit);
// The same with what each read returns kept and handed to visit with its
// path: visit(path, value).
template <typename Read, typename Visit>
void VisitMDFiles(int kind, Read read, Visit visit) {
    std::vector<std::invoke_result_t<Read&, const QString&>> values;
    ReadMDFilesInFolderOrder(
        kind, [&](const QString& path) { values.push_back(read(path)); },
        [&](size_t at, const QString& path) { visit(path, std::move(values[at])); });
}
// The paths in one folder (ending with "/") of the files with the extension,
// in the order OrderNewestFirst gives to what FindMDFilesIn finds; sorted
// once.
QStringList ListMDFilesIn(const QString& folder, const QString& extension);
// The same files in the order the folder's entries were found (by name,
// ignoring case), creation times read.
QList<MDFileEntry> FindMDFilesIn(const QString& folder, const QString& extension);
// Newest first; entries with equal times come in the reverse of the order
// they were given in.
QStringList OrderNewestFirst(QList<MDFileEntry> entries);
// The birth time of path from statx, else its modification time; nanoseconds
// since 1970. 0 when neither can be read.
qint64 MDFileCreationTime(const QString& path);
