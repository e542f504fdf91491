#include "client/messages/GroupMessageRecord.h"

#include <QDateTime>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CSendGroupMessageMD.h"
#include "core/TextCipher.h"

namespace {

template <typename Record>
void FillCommonFields(Record& record, const GroupMessageToSend& message,
                      const GroupMessageRecord::Sending& sending) {
    record.m_strTime = sending.sendTime;
    record.m_strMessageKey = sending.key;
    record.m_strSubject = message.title;
    record.m_strBody = message.body;
    record.m_bUrgent = message.urgent;
}

QList<MDFieldEntry> AttachmentEntries(const GroupMessageToSend& message, bool fullPaths) {
    QList<MDFieldEntry> entries;
    entries.reserve(message.attachments.size());
    for (const GroupMessageToSend::Attachment& attachment : message.attachments) {
        MDFieldEntry entry;
        entry.strName = fullPaths ? attachment.path : attachment.fileName;
        entry.nSize = attachment.size;
        entries.append(entry);
    }
    return entries;
}

}  // namespace

QByteArray GroupMessageRecord::ServerRecordText(const GroupMessageToSend& message,
                                                const Sending& sending) {
    _tagReceiveGroupMessageMD record;
    record.m_lstPeer.append({sending.senderId, sending.senderName});
    FillCommonFields(record, message, sending);
    QList<MDGroupFileEntry> files;
    files.reserve(message.attachments.size());
    for (const GroupMessageToSend::Attachment& attachment : message.attachments) {
        MDGroupFileEntry entry;
        entry.strName = attachment.fileName;
        entry.nSize = attachment.size;
        files.append(entry);
    }
    // Each entry is name VT size LF and an empty key line; the list ends in
    // LF FF, whose LF an empty list keeps.
    const QByteArray list =
        files.isEmpty() ? QByteArray("\n\f") : CReceiveGroupMessageMD::BuildFileList(files) + '\f';
    return CMDFile::BuildMDImage(CReceiveGroupMessageMD::BuildRecord(record), list);
}

QString GroupMessageRecord::EncipherServerRecord(const QByteArray& recordText) {
    QByteArray cipherText;
    SeedEncryptBuffer(recordText, cipherText);
    return QString::fromLatin1(cipherText);
}

QByteArray GroupMessageRecord::SentCopyImage(const GroupMessageToSend& message,
                                             const Sending& sending) {
    _tagSendGroupMessageMD record;
    for (const GroupMessageToSend::Receiver& receiver : message.receivers) {
        record.m_lstReceiver.append({receiver.id, receiver.name, receiver.user,
                                     !receiver.user && receiver.withSubDepartments});
    }
    FillCommonFields(record, message, sending);
    const QByteArray names = CSendGroupMessageMD::BuildFileList(AttachmentEntries(message, false));
    return CMDFile::BuildMDImage(
        CSendGroupMessageMD::BuildRecord(record, names),
        CSendGroupMessageMD::BuildFileList(AttachmentEntries(message, true)));
}

GroupMessageRecord::ReceiverLists GroupMessageRecord::SplitReceivers(
    const QList<GroupMessageToSend::Receiver>& receivers) {
    QStringList users;
    QStringList withSub;
    QStringList withoutSub;
    for (const GroupMessageToSend::Receiver& receiver : receivers) {
        if (receiver.user)
            users.append(receiver.id);
        else
            (receiver.withSubDepartments ? withSub : withoutSub).append(receiver.id);
    }
    const QString separator = QStringLiteral(";");
    return {withSub.join(separator), withoutSub.join(separator), users.join(separator)};
}

QStringList GroupMessageRecord::AttachmentNames(const GroupMessageToSend& message) {
    QStringList names;
    for (const GroupMessageToSend::Attachment& attachment : message.attachments)
        names.append(attachment.fileName);
    return names;
}

QString GroupMessageRecord::FormatSendTime(const QDateTime& localTime) {
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    return QStringLiteral("%1년 %2월 %3일 %4:%5:%6")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}
