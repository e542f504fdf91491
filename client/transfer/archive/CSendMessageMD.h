#pragma once
// A sent note ("smb"): the recipients, times, title, body, receipt request,
// the attached source files and, once opened with a control, its read log.
//
// Not thread-safe: used by the thread that created it.

#include "client/transfer/archive/CMessageMD.h"
#include "client/transfer/archive/_tagSendMessageMD.h"

class CSendMessageMD : public CMessageMD {
public:
    // Loads path; control, when given, receives the note's rich text.
    CSendMessageMD(const QString& path, QTextEdit* control);

    bool Print(IPrinter* printer) override;
    bool HasAttachments() const override;
    void Load(QTextEdit* control) override;

    virtual void GetAttachments(QList<MDFieldEntry>& entries) const;
    virtual void GetReadLog(QList<QPair<QString, QString>>& readers) const;
    // The name of the first recipient with id; else the logged-in user's
    // display name for the user's own id, else id itself.
    virtual QString GetPeerNameById(const QString& id) const;

    // The part of a sent note's trailer that lists the local source files:
    // from its first TAB or FF on (the file names before it are skipped).
    static QByteArray SourceListOf(const QByteArray& trailer);

protected:
    const _tagMessengerData& Record() const override;

private:
    _tagSendMessageMD m_data;
};
