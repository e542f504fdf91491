#pragma once
// The record of a sent group message: the receivers (users and
// departments), the time, the message's key on the server, subject, body,
// the urgent flag and the files sent with it. The peer list stays empty.
// Not thread-safe: owned by the item object that loaded it.

#include <QList>

#include "client/transfer/archive/MDFieldEntry.h"
#include "client/transfer/archive/MDReceiverEntry.h"
#include "client/transfer/archive/_tagGroupMessageMD.h"

struct _tagSendGroupMessageMD : _tagGroupMessageMD {
    void Clear() override;

    QList<MDReceiverEntry> m_lstReceiver;
    QList<MDFieldEntry> m_lstFile;
};
