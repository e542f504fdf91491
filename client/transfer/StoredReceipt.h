#pragma once
// A read receipt that waited on the relay server for the sender of the item
// it confirms, as its downloaded file holds it: "RCVCHK", the reader's id,
// "M" (a note) or "F" (a file), the item's key and the time it was read
// (yyyymmddhhmmss), TAB-separated and ended by a form feed; and the line it
// adds to the read log of that item.
//
// Threads: a value.

#include <optional>

#include <QByteArray>
#include <QString>

class StoredReceipt {
public:
    // The receipt in the first bytes of its file (the zero fill of its last
    // block may follow the form feed); nullopt when they hold none.
    static std::optional<StoredReceipt> Parse(const QByteArray& bytes);

    // The folder kind of the sent item: "SendMessage" for "M", "SendFile"
    // for "F", else empty.
    QString FolderKind() const;
    // The read log's name in that folder: the item's key and ".log".
    QString ReadLogName() const { return itemKey + QStringLiteral(".log"); }
    // "<reader>:<time>" and LF, code page 949; empty when the reader or the
    // time would break the log's lines.
    QByteArray ReadLogLine() const;

    QString reader;
    QString type;
    QString itemKey;
    QString readAt;
};
