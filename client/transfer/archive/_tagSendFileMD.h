#pragma once
// The record of a sent file item: the common record, the local source files
// that were sent, and the receipts read from the item's read log.
// Not thread-safe: owned by the item object that loaded it.

#include <QList>
#include <QPair>
#include <QString>

#include "client/transfer/archive/MDFieldEntry.h"
#include "client/transfer/archive/_tagMessengerData.h"

struct _tagSendFileMD : _tagMessengerData {
    void Clear() override;

    QList<MDFieldEntry> m_lstFile;
    // (reader id, read time) pairs.
    QList<QPair<QString, QString>> m_lstReadLog;
};
