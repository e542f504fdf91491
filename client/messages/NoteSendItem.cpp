#include "client/messages/NoteSendItem.h"

#include "client/messages/OutgoingNoteData.h"
#include "client/messages/SendEngineHost.h"
#include "client/messages/SendRecipientRows.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Clock.h"

namespace {
// The display form of a sender field.
constexpr int kSenderNameForm = 0;
}  // namespace

NoteSendItem::NoteSendItem(const NoteContentSource& source, const SendEngineHost& host)
    : m_source(source), m_host(host) {}

SendPayload NoteSendItem::BuildPayload() {
    m_note = m_source.GetOutgoingNote();
    m_sendTime =
        OutgoingNoteData::SendTimeText(platform::clock().now(), m_host.IsReserved(),
                                       QDateTime::fromSecsSinceEpoch(m_host.GetReservedTime()));
    const QString ownId = CMyInfo_::GetUserId();
    const QString ownName =
        FormatUserDisplayName(CDBEmulator::Instance().GetUserName(ownId), kSenderNameForm);
    SendPayload payload;
    payload.bytes = OutgoingNoteData::BuildNoteData(m_note, ownId, ownName, m_sendTime);
    for (const NoteAttachment& file : std::as_const(m_note.attachments)) {
        payload.paths << file.path;
        payload.names << file.name;
        payload.attachmentBytes += file.size;
    }
    return payload;
}

void NoteSendItem::KeepCopy(const SendRecipientRows& rows) {
    m_lastCopyPath.clear();
    if (!m_note.keepInMailbox)
        return;
    QList<QPair<QString, QString>> recipients;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        recipients.append({rows.GetItemText(row, SendRecipientRows::kUserIdColumn),
                           rows.GetItemText(row, SendRecipientRows::kNameColumn)});
    }
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const QString folder = app.GetMDFolder(QStringLiteral("SendMessage"), CMyInfo_::GetUserId());
    const auto seconds = static_cast<quint32>(platform::clock().secondsSinceEpoch());
    QString path;
    if (OutgoingNoteData::WriteMailboxCopy(
            folder, seconds, [&app] { return app.NextSequence(); },
            OutgoingNoteData::BuildMailboxCopy(m_note, recipients, m_sendTime), path)) {
        m_lastCopyPath = path;
    }
}
