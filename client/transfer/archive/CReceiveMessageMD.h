#pragma once
// A received note ("rmb"): the sender, times, title, body, receipt request
// and the attachments whose payloads follow the RTF block. Its peer names
// and ids are the sender's only.
//
// Not thread-safe: used by the thread that created it.

#include "client/transfer/archive/CMessageMD.h"
#include "client/transfer/archive/_tagReceiveMessageMD.h"

class CReceiveMessageMD : public CMessageMD {
public:
    // Loads path; control, when given, receives the note's rich text.
    CReceiveMessageMD(const QString& path, QTextEdit* control);

    bool Print(IPrinter* printer) override;
    bool HasAttachments() const override;
    void Load(QTextEdit* control) override;

    virtual void GetAttachments(QList<MDFieldEntry>& entries) const;
    // The id of the first sender named name, "" when none.
    virtual QString GetPeerIdByName(const QString& name) const;

protected:
    const _tagMessengerData& Record() const override;
    bool AnswersForSenderOnly() const override;

private:
    _tagReceiveMessageMD m_data;
};
