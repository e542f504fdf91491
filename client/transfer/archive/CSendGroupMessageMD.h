#pragma once
// A sent group message ("sgb"): the receivers (users, and departments with
// or without those below them), the time, the message's key on the server,
// subject, body, whether it is urgent, and the files sent with it, listed
// after the record text (name VT size each, separated by LF or FF).
//
// Record text: receiver items (type VT code VT name VT flag; type "G" a
// department, flag "1" with its sub-departments) separated by LF and ended
// by TAB, then time, key, subject, body, a copy of the file list kept by the
// sending dialog, and the urgent flag, each ended by TAB or FF. Subject and
// body carry TAB and FF escaped. The peer list stays empty.
//
// Not thread-safe: used by the thread that created it.

#include <QByteArray>
#include <QList>
#include <QString>

#include "client/transfer/archive/CGroupMessageMD.h"
#include "client/transfer/archive/_tagSendGroupMessageMD.h"

class CSendGroupMessageMD : public CGroupMessageMD {
public:
    explicit CSendGroupMessageMD(const QString& path);

    bool Print(IPrinter* printer) override;
    // The peers of a sent group message are its receivers: these leave
    // what they are handed as it is.
    void GetPeers(QList<QPair<QString, QString>>& peers) const override;
    void GetPeerNames(QStringList& names) const override;
    void GetPeerIds(QStringList& ids) const override;
    bool HasAttachments() const override;
    void Load(QTextEdit* control) override;

    // Reads the file list from offset to the end of the item's file. False
    // when the file cannot be read or the list is damaged (entries before the
    // damage stay in list).
    virtual bool ReadAttachmentList(qint64 offset, QList<MDFieldEntry>& list) const;
    virtual void GetAttachments(QList<MDFieldEntry>& list) const;
    // The name of the first receiver with that code; else the logged-in
    // user's display name for the user's own id; else the code.
    virtual QString GetReceiverName(const QString& code) const;
    virtual bool PrintBody(IPrinter* printer, const QString& title);

    // The record grammar above, from memory. On failure record is cleared
    // and error, when given, names the failure.
    static bool ParseRecord(const QByteArray& text, _tagSendGroupMessageMD& record,
                            QString* error = nullptr);
    // The file list from memory; an empty text is an empty list.
    static bool ParseFileList(const QByteArray& text, QList<MDFieldEntry>& list);
    // fileListCopy is what the sending dialog keeps in the fifth field.
    static QByteArray BuildRecord(const _tagSendGroupMessageMD& record,
                                  const QByteArray& fileListCopy);
    static QByteArray BuildFileList(const QList<MDFieldEntry>& list);

protected:
    const _tagSendGroupMessageMD& Record() const override;

private:
    _tagSendGroupMessageMD m_data;
};
