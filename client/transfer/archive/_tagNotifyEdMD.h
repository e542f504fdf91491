#pragma once
// The parsed record of an alert from another system: the common record and
// the eight texts of the alert.
// Not thread-safe: owned by the item object that loaded it.

#include <QString>

#include "client/transfer/archive/_tagMessengerData.h"

struct _tagNotifyEdMD : _tagMessengerData {
    void Clear() override;

    QString m_strAlertText1;
    QString m_strCategory;
    QString m_strAlertText2;
    QString m_strSenderId;
    QString m_strSenderName;
    // Seconds since 1970 as decimal text.
    QString m_strSentTime;
    QString m_strAlertBody;
    QString m_strLink;
};
