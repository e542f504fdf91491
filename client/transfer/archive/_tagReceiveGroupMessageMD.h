#pragma once
// The record of a received group message: the sender, the time, the
// message's key on the server, subject, body, the urgent flag and the
// attachments listed after the record text.
// Not thread-safe: owned by the item object that loaded it.

#include <QList>

#include "client/transfer/archive/MDGroupFileEntry.h"
#include "client/transfer/archive/_tagGroupMessageMD.h"

struct _tagReceiveGroupMessageMD : _tagGroupMessageMD {
    void Clear() override;

    QList<MDGroupFileEntry> m_lstGroupFile;
};
