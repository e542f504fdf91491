#pragma once
// A sent file item ("sfb"): the recipients, the time, the note sent with
// the files, the list of the local source files (stored after the record
// text, outside the length the header gives) and the receipts that came
// back. Loaded in its constructor, but for the receipts, which are read
// when first asked for: the archive's listing and its expiry open every
// sent item and never look at them. Has no rich text.
//
// Not thread-safe: used by the thread that created it.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/_tagSendFileMD.h"

class CSendFileMD : public CFileMD {
public:
    explicit CSendFileMD(const QString& path);

    void Load(QTextEdit* control) override;

    // Reads the source list from offset to the end of the item's file into
    // list. False when the file cannot be read or the list is malformed
    // (entries before the fault stay in list).
    virtual bool ReadAttachmentList(qint64 offset, QList<MDFieldEntry>& list) const;
    virtual void GetAttachments(QList<MDFieldEntry>& list) const;
    // The receipts of a loaded item, read from its read log at the first
    // call after a load.
    virtual void GetReadLog(QList<QPair<QString, QString>>& list) const;
    // The name of the first recipient with that id (exact case); else the
    // logged-in user's display name for the user's own id; else the id.
    virtual QString GetPeerNameById(const QString& id) const;

    // The source list from memory: entries of a path, LF and a size ended by
    // VT, FF or the end. An empty text is an empty list.
    static bool ParseSourceList(const QByteArray& text, QList<MDFieldEntry>& list);
    // The source list as the item stores it: the entries separated by VT.
    static QByteArray BuildSourceList(const QList<MDFieldEntry>& list);
    // The names list the record carries: each source's file name, LF and
    // its size, separated by VT, then FF.
    static QByteArray BuildNamesList(const QList<MDFieldEntry>& list);

protected:
    const _tagMessengerData& Record() const override;

private:
    // Mutable for the receipts that GetReadLog reads when first asked.
    mutable _tagSendFileMD m_data;
    mutable bool m_bReadLogPending = false;
};
