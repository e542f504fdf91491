#pragma once
// The note as the send engine sends it: at the start of each sending the
// note data is built from the window's content with the time of that
// moment; once every row is final, the mailbox copy is written when the
// mailbox option is on (into the user's "SendMessage" folder).
//
// Not thread-safe: the user-interface thread only.

#include <QString>

#include "client/messages/OutgoingNote.h"
#include "client/messages/SendItem.h"

class SendEngineHost;

class NoteSendItem final : public SendItem {
public:
    NoteSendItem(const NoteContentSource& source, const SendEngineHost& host);

    SendPayload BuildPayload() override;
    void KeepCopy(const SendRecipientRows& rows) override;

    // The send time text of the current sending.
    const QString& SendTime() const { return m_sendTime; }
    // The mailbox copy written last, or empty.
    const QString& LastCopyPath() const { return m_lastCopyPath; }

private:
    const NoteContentSource& m_source;
    const SendEngineHost& m_host;
    OutgoingNote m_note;
    QString m_sendTime;
    QString m_lastCopyPath;
};
