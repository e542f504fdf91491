#pragma once
// The two byte strings made from a note when it is sent: the note data
// that travels to every recipient ahead of the attached files (its record
// is the received note's record), and the copy kept in the sender's
// mailbox (a sent note, "smb"). Both are message-data texts: the 16-digit
// length of the record, the record ended by a form feed, the rich text.
//
// Every byte is code page 949. Stateless; thread-safe.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include "client/messages/OutgoingNote.h"

class OutgoingNoteData {
public:
    OutgoingNoteData() = delete;

    // "%04d년 %02d월 %02d일 %02d:%02d:%02d" of now; when reserved, "||" and
    // the reserved time to the minute with "00" seconds follow.
    static QString SendTimeText(const QDateTime& now, bool reserved, const QDateTime& reservedTime);
    // name "\n" size per file, "\v" between them.
    static QByteArray AttachmentListText(const QList<NoteAttachment>& attachments);
    // id "\n" name per recipient, "\v" between them.
    static QByteArray RecipientListText(const QList<QPair<QString, QString>>& recipients);
    // path "\n" size per file, "\v" between them.
    static QByteArray PathListText(const QList<NoteAttachment>& attachments);
    // The note data: header, own id "\n" own name "\t", time "\t", rich-text
    // length "\t", [mark] title "{{{TACSS}}}" text "\t", attachments "\f",
    // then the rich text.
    static QByteArray BuildNoteData(const OutgoingNote& note, const QString& ownId,
                                    const QString& ownName, const QString& sendTime);
    // The mailbox copy: header, the recipients (id "\n" name, "\v" between),
    // "\t", time "\t", rich-text length "\t", [mark] title "{{{TACSS}}}" text
    // "\t", attachments "\t", paths (path "\n" size, "\v" between) "\f",
    // then the rich text.
    static QByteArray BuildMailboxCopy(const OutgoingNote& note,
                                       const QList<QPair<QString, QString>>& recipients,
                                       const QString& sendTime);
};
