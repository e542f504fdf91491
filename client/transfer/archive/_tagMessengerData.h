#pragma once
// The parsed common record of a message-data file: the peers, the time and
// reserved time, the RTF length text, title, body and receipt request, with
// the lengths of the record text and of the whole file. Each item kind
// derives its own record from it.
// Not thread-safe: owned by the item object that loaded it.

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

struct _tagMessengerData {
    virtual ~_tagMessengerData() = default;

    // Empties every field; kinds that add fields clear them too.
    virtual void Clear();

    int m_nKind = 0;
    qint64 m_nTextLength = 0;
    qint64 m_nFileLength = 0;
    // (id, name) pairs in file order.
    QList<QPair<QString, QString>> m_lstPeer;
    QString m_strTime;
    QString m_strReservedTime;
    QString m_strField3;
    QString m_strTitle;
    QString m_strBody;
    bool m_bReadConfirm = false;
};
