#pragma once
// The two byte strings made from a file item when it is sent: the record
// that travels to every recipient ahead of the files (the received file
// item's record; it ends without a form feed, the files follow it), and the
// copy kept in the sender's archive (a sent file item, "sfb": the record
// ended by a form feed, then the source paths outside its length).
//
// Every byte is code page 949. Stateless; thread-safe.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "client/messages/OutgoingNote.h"

class OutgoingFileData {
public:
    OutgoingFileData() = delete;

    // Header, own id "\n" own name "\t", time "\t0\t", [mark] text "\t",
    // the files (name "\n" size, "\v" between).
    static QByteArray BuildFileData(const OutgoingNote& item, const QString& ownId,
                                    const QString& ownName, const QString& sendTime);
    // Header, the recipients (id "\n" name, "\v" between) "\t", time
    // "\t0\t", [mark] text "\t", the files "\f", then the paths (path "\n"
    // size, "\v" between).
    static QByteArray BuildSentCopy(const OutgoingNote& item,
                                    const QList<QPair<QString, QString>>& recipients,
                                    const QString& sendTime);
};
