#pragma once
// What the attachment lists take from a sender, made safe to use here: the
// sender's file names as plain names (no folder part, no control
// characters, never "." or ".."), the rows of a received note or file
// item with their
// stretches of the data file (a row whose stretch does not lie wholly
// inside the file is left out), destinations that stay inside their folder,
// the free-name rule of folder saves ("(1)name", "(2)name", ...), and
// whether the desktop would run a file rather than show it.
//
// Pure functions over texts and the file system; thread-safe.

#include <optional>

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include "client/transfer/archive/MDFieldEntry.h"

class CReceiveFileMD;
class CReceiveMessageMD;

struct ReceivedAttachmentRow {
    // The plain name the row shows and copies are named by.
    QString name;
    bool converted = false;
    quint64 size = 0;
    quint64 storedSize = 0;
    // Where the stored copy starts in the data file.
    qint64 offset = 0;

    bool operator==(const ReceivedAttachmentRow&) const = default;
};

namespace received_files {

// The last part of `name` after "\" or "/", with control characters
// replaced by "_"; "_" for an empty result, "_." and "_.." for "." and "..".
QString PlainFileName(const QString& name);

// The rows of attachments whose stored copies lie back to back from
// `firstOffset` in a data file of `fileLength` bytes. The first entry whose
// copy does not fit ends the list; `dropped`, when given, counts the
// entries left out.
QList<ReceivedAttachmentRow> RowsInFile(qint64 firstOffset, const QList<MDFieldEntry>& entries,
                                        qint64 fileLength, int* dropped = nullptr);

// The rows of a loaded received note: its copies start after the header,
// the record text and the RTF block.
QList<ReceivedAttachmentRow> NoteRows(const CReceiveMessageMD& note, int* dropped = nullptr);

// The rows of a loaded received file item: its copies start right after
// the header and the record text.
QList<ReceivedAttachmentRow> FileItemRows(const CReceiveFileMD& item, int* dropped = nullptr);

// folder + the plain form of `name`; empty when the result would not be a
// file directly inside `folder`.
QString DestinationInFolder(const QString& folder, const QString& name);

// folder + name, or, while that path is in `taken` or (with
// `avoidExisting`) a file or link exists there, folder + "(n)" + name for
// n = 1, 2, ...
QString FreeDestination(const QString& folder, const QString& name, const QSet<QString>& taken,
                        bool avoidExisting);

// The type's name (as the desktop describes it) when opening the file
// would run it: programs, scripts, desktop entries, installers; none for
// documents, pictures and other data.
std::optional<QString> RunnableTypeOf(const QString& path);

// Takes every executable bit off the file; false when it cannot.
bool ClearExecutableBits(const QString& path);

}  // namespace received_files
