#pragma once
// The parsed record of a sent SMS: the common record, the id of the user the
// item belongs to and the SMS text that follows it.
// Not thread-safe: owned by the item object that loaded it.

#include <QString>

#include "client/transfer/archive/_tagMessengerData.h"

struct _tagSendSmsMD : _tagMessengerData {
    void Clear() override;

    QString m_strOwnerId;
    QString m_strSmsInfo;
};
