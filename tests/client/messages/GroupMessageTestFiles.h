#pragma once
// Received group-message files as this client stores them, for the tests
// of the group-message window and its attachment list: the sender, time,
// key, subject, body, urgent flag and the attachment entries (name, size,
// recorded local path) written by the archive's own builders.

#include <memory>
#include <vector>

#include <QList>
#include <QString>

#include "client/transfer/CGroupMessageManager.h"
#include "client/transfer/GroupMessageDownloadItem.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/MDGroupFileEntry.h"
#include "client/transfer/archive/_tagReceiveGroupMessageMD.h"

namespace groupmessagetest {

struct GroupAttachment {
    QString name;
    quint64 size = 0;
    QString localPath;
};

struct GroupMessage {
    QString senderId = QStringLiteral("jungdh");
    QString senderName = QString::fromUtf8("정다현");
    QString time = QString::fromUtf8("2026년 01월 01일 08:30:15");
    QString key = QStringLiteral("GM1767225600123");
    QString subject = QString::fromUtf8("전사 공지");
    QString body = QString::fromUtf8("오늘 오후 3시 전체 회의");
    bool urgent = false;
    bool withSender = true;
    std::vector<GroupAttachment> attachments;
};

inline QByteArray GroupMessageImage(const GroupMessage& message) {
    _tagReceiveGroupMessageMD record;
    if (message.withSender)
        record.m_lstPeer = {{message.senderId, message.senderName}};
    record.m_strTime = message.time;
    record.m_strMessageKey = message.key;
    record.m_strSubject = message.subject;
    record.m_strBody = message.body;
    record.m_bUrgent = message.urgent;
    QList<MDGroupFileEntry> files;
    for (const GroupAttachment& attachment : message.attachments)
        files.append(
            {attachment.name, false, attachment.size, attachment.size, attachment.localPath});
    return CMDFile::BuildMDImage(CReceiveGroupMessageMD::BuildRecord(record),
                                 CReceiveGroupMessageMD::BuildFileList(files));
}

// A download queue that hands out request numbers and starts nothing.
class IdleTransfers final : public CGroupMessageManager::Transfers {
public:
    std::uint32_t AddClient(std::unique_ptr<CMDAsyncSocket>&, const QString&, int) override {
        return 0;
    }
    int GetClientCloseState(std::uint32_t) override { return 2; }
    void SetClientConnectState(std::uint32_t, int) override {}
    bool PostSocketThreadMessage(std::uint32_t, std::intptr_t) override { return true; }
    void DeleteClient(std::uint32_t) override {}
};

}  // namespace groupmessagetest
