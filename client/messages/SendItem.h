#pragma once
// What one kind of item (a note, a file item) gives its send engine: the
// bytes that travel to every recipient ahead of the attached files, built
// anew for each sending, and the copy the sender keeps once every row is
// final.
//
// Not thread-safe: the user-interface thread only.

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

class SendRecipientRows;

struct SendPayload {
    QByteArray bytes;
    // The attached files: full paths and names in list order, and their sum.
    QStringList paths;
    QStringList names;
    quint64 attachmentBytes = 0;
};

class SendItem {
public:
    virtual ~SendItem() = default;
    virtual SendPayload BuildPayload() = 0;
    // Called whatever the outcome, with the rows as they are then.
    virtual void KeepCopy(const SendRecipientRows& rows) = 0;
};
