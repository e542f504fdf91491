#pragma once
// The record of a received note: the common record and its attachments.
// Not thread-safe: owned by the item object that loaded it.

#include <QList>

#include "client/transfer/archive/MDFieldEntry.h"
#include "client/transfer/archive/_tagMessengerData.h"

struct _tagReceiveMessageMD : _tagMessengerData {
    _tagReceiveMessageMD() { m_nKind = 1; }
    void Clear() override;

    QList<MDFieldEntry> m_lstFile;
};
