#pragma once
// One alert as the alert popup and the alert list window hold it: who sent
// it, the data file written for it when it arrived, what it says, its
// category, when it was sent (seconds since 1970, decimal text, as the
// server gave it) and its link (with its size prefix, if any).

#include <QList>
#include <QString>

struct _tagNotifyEdItem {
    QString m_strSenderName;
    QString m_strFilePath;
    QString m_strContent;
    QString m_strCategory;
    QString m_strSendTime;
    QString m_strLink;

    bool operator==(const _tagNotifyEdItem&) const = default;
};

using NotifyEdItemList = QList<_tagNotifyEdItem>;
