#pragma once
// What the records of both group-message kinds carry beside the common
// record: the message's key on the server, the subject and the urgent flag.
// Not thread-safe: owned by the item object that loaded it.

#include <QString>

#include "client/transfer/archive/_tagMessengerData.h"

struct _tagGroupMessageMD : _tagMessengerData {
    void Clear() override;

    QString m_strMessageKey;
    QString m_strSubject;
    bool m_bUrgent = false;
};
