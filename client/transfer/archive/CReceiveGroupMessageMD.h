#pragma once
// A received group message ("rgb"): the sender, the time, the message's key
// on the server, subject, body, whether it is urgent, and the attachments
// listed after the record text (name VT size LF key LF each; a fetched
// attachment's key is the local file's path).
//
// Record text: sender items (id VT name) separated by LF and ended by TAB,
// then time, key, subject, body and the urgent flag ("1"), each ended by
// TAB or FF. Subject and body carry TAB and FF escaped.
//
// Its peer names and ids are the sender's only.
//
// Not thread-safe: used by the thread that created it.

#include <QByteArray>
#include <QList>
#include <QString>

#include "client/transfer/archive/CGroupMessageMD.h"
#include "client/transfer/archive/_tagReceiveGroupMessageMD.h"

class CReceiveGroupMessageMD : public CGroupMessageMD {
public:
    explicit CReceiveGroupMessageMD(const QString& path);

    bool Print(IPrinter* printer) override;
    bool HasAttachments() const override;
    void Load(QTextEdit* control) override;

    // Reads the attachments from offset to the end of the item's file. A
    // damaged list keeps the entries before the damage and still answers
    // true; false only when the file cannot be read.
    virtual bool ReadAttachmentList(qint64 offset, QList<MDGroupFileEntry>& list) const;
    virtual void GetAttachments(QList<MDGroupFileEntry>& list) const;
    // The id of the first peer of that name (exact case); "" when none.
    virtual QString GetPeerIdByName(const QString& name) const;
    virtual bool PrintBody(IPrinter* printer, const QString& title);

    // The record grammar above, from memory. On failure record is cleared
    // and error, when given, names the failure.
    static bool ParseRecord(const QByteArray& text, _tagReceiveGroupMessageMD& record,
                            QString* error = nullptr);
    // The attachment list from memory; a text of two bytes or fewer holds
    // none. Entries before a damage stay.
    static void ParseFileList(const QByteArray& text, QList<MDGroupFileEntry>& list);
    static QByteArray BuildRecord(const _tagReceiveGroupMessageMD& record);
    static QByteArray BuildFileList(const QList<MDGroupFileEntry>& list);

protected:
    const _tagReceiveGroupMessageMD& Record() const override;
    bool AnswersForSenderOnly() const override;

private:
    _tagReceiveGroupMessageMD m_data;
};
