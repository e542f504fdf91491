#pragma once
// What a sent group message becomes: the server record that travels
// enciphered in "GMSG" (and that every receiver stores, as it is, as its
// received-group-message file), the sent-group-message file kept in the
// archive, and the three receiver lists of "GMSG" and its activity log.
// Title and body carry TAB and form feed escaped in both files.
// Plain functions; thread-safe.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "client/messages/GroupMessageToSend.h"

class GroupMessageRecord {
public:
    struct Sending {
        QString senderId;
        QString senderName;  // the display name of the sender's own entry
        QString sendTime;    // "%04d년 %02d월 %02d일 %02d:%02d:%02d"
        QString key;         // GroupMessageKey.h
    };
    // Receiver ids, each list ";"-joined in receiver order.
    struct ReceiverLists {
        QString withSubDepartments;
        QString withoutSubDepartments;
        QString users;
    };

    // The header, the record (sender id VT name, time, key, title, body,
    // urgent flag), then each attachment's name VT size LF with an empty
    // key line, and LF FF.
    static QByteArray ServerRecordText(const GroupMessageToSend& message, const Sending& sending);
    // The Base64 groups of the text cipher over the record's bytes.
    static QString EncipherServerRecord(const QByteArray& recordText);
    // The header, the record (receivers, time, key, title, body, the
    // attachments' names and sizes, urgent flag), then the attachments'
    // full paths and sizes.
    static QByteArray SentCopyImage(const GroupMessageToSend& message, const Sending& sending);

    static ReceiverLists SplitReceivers(const QList<GroupMessageToSend::Receiver>& receivers);
    static QStringList AttachmentNames(const GroupMessageToSend& message);
    // "%04d년 %02d월 %02d일 %02d:%02d:%02d" of a local time.
    static QString FormatSendTime(const QDateTime& localTime);
};
