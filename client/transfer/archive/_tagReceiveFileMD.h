#pragma once
// The record of a received file item: the common record and the list of
// the files whose bytes follow the record text in the item.
// Not thread-safe: owned by the item object that loaded it.

#include <QList>

#include "client/transfer/archive/MDFieldEntry.h"
#include "client/transfer/archive/_tagMessengerData.h"

struct _tagReceiveFileMD : _tagMessengerData {
    void Clear() override;

    QList<MDFieldEntry> m_lstFile;
};
