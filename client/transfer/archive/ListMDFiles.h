#pragma once
// The archive's listing of one kind's items: every file in the logged-in
// user's folder of the kind whose extension is the kind's, compared without
// regard to case, newest first. Pure functions over the file system;
// thread-safe.

#include <functional>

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
// Lists the kind's items as ListMDFiles does and hands each path to visit
// in that order. While visit runs, the items of the folder are opened
// through the folder as it was listed (MDFolderScope), without walking each
// path again; anything else, and everything after the call, by its path.
void VisitMDFiles(int kind, const std::function<void(const QString& path)>& visit);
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
