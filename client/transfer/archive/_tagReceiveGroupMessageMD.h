#pragma once
// The record of a received group message: the sender, the time, the
// message's key on the server, subject, body, the urgent flag and the
// attachments listed after the record text.
// Not thread-safe: owned by the item object that loaded it.

#include <QList>
#include <QString>

#include "client/transfer/archive/MDGroupFileEntry.h"
#include "client/transfer/archive/_tagMessengerData.h"

struct _tagReceiveGroupMessageMD : _tagMessengerData {
    void Clear() override;

    QString m_strMessageKey;
    QString m_strSubject;
    bool m_bUrgent = false;
    QList<MDGroupFileEntry> m_lstGroupFile;
};
