#pragma once
// An item composed in a sending window (a note, a file item) as the send
// engine sends it: at the start of each sending its data is built from the
// window's content with the time of that moment; once every row is final,
// the sender's copy is written when the mailbox option is on, as a new item
// of the kind's sent folder. The kind's format gives the two byte strings.
//
// Not thread-safe: the user-interface thread only.

#include <functional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "client/messages/OutgoingNote.h"
#include "client/messages/SendItem.h"

class SendEngineHost;

// Where and as what the sender's copy is kept.
struct SentCopyKind {
    const char* folder;  // the kind's folder of the user's message data
    int kind;            // CMDFile's kind of the sent item
    const char* writer;  // names the writer in the log
};

// A kind of item: its sent copy and the makers of its two byte strings.
struct SendItemFormat {
    SentCopyKind copy;
    // What travels to every recipient ahead of the attached files.
    QByteArray (*buildData)(const OutgoingNote& content, const QString& ownId,
                            const QString& ownName, const QString& sendTime);
    // The sender's copy; recipients are (id, name) in row order.
    QByteArray (*buildCopy)(const OutgoingNote& content,
                            const QList<QPair<QString, QString>>& recipients,
                            const QString& sendTime);
};

class ComposedSendItem : public SendItem {
public:
    ComposedSendItem(const NoteContentSource& source, const SendEngineHost& host,
                     const SendItemFormat& format);

    SendPayload BuildPayload() override;
    void KeepCopy(const SendRecipientRows& rows) override;

    // Writes image as a new sent item of the kind in folder, named for
    // seconds and the next free sequence; never replaces a file. path is
    // the name written; on failure the log names the file and the error.
    static bool WriteCopy(const SentCopyKind& kind, const QString& folder, quint32 seconds,
                          const std::function<int()>& nextSequence, const QByteArray& image,
                          QString& path);

    // The send time text of the current sending.
    const QString& SendTime() const { return m_sendTime; }
    // The copy written last, or empty.
    const QString& LastCopyPath() const { return m_lastCopyPath; }

private:
    const NoteContentSource& m_source;
    const SendEngineHost& m_host;
    const SendItemFormat m_format;
    OutgoingNote m_content;
    QString m_sendTime;
    QString m_lastCopyPath;
};
