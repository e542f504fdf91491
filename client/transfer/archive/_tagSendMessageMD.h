#pragma once
// The record of a sent note: the common record, the attached source files
// and the (reader id, read time) pairs of its read log.
// Not thread-safe: owned by the item object that loaded it.

#include <QList>
#include <QPair>
#include <QString>

#include "client/transfer/archive/MDFieldEntry.h"
#include "client/transfer/archive/_tagMessengerData.h"

struct _tagSendMessageMD : _tagMessengerData {
    _tagSendMessageMD() { m_nKind = 2; }
    void Clear() override;

    QList<MDFieldEntry> m_lstFile;
    QList<QPair<QString, QString>> m_lstReadLog;
};
