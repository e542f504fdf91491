#include "client/messages/ComposedSendItem.h"

#include <cerrno>

#include "client/messages/OutgoingNoteData.h"
#include "client/messages/SendEngineHost.h"
#include "client/messages/SendRecipientRows.h"
#include "client/transfer/archive/CMDFile.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"

namespace {
// The display form of a sender field.
constexpr int kSenderNameForm = 0;
}  // namespace

ComposedSendItem::ComposedSendItem(const NoteContentSource& source, const SendEngineHost& host,
                                   const SendItemFormat& format)
    : m_source(source), m_host(host), m_format(format) {}

SendPayload ComposedSendItem::BuildPayload() {
    m_content = m_source.GetOutgoingNote();
    m_sendTime =
        OutgoingNoteData::SendTimeText(platform::clock().now(), m_host.IsReserved(),
                                       QDateTime::fromSecsSinceEpoch(m_host.GetReservedTime()));
    const QString ownId = CMyInfo_::GetUserId();
    const QString ownName =
        FormatUserDisplayName(CDBEmulator::Instance().GetUserName(ownId), kSenderNameForm);
    SendPayload payload;
    payload.bytes = m_format.buildData(m_content, ownId, ownName, m_sendTime);
    for (const NoteAttachment& file : std::as_const(m_content.attachments)) {
        payload.paths << file.path;
        payload.names << file.name;
        payload.attachmentBytes += file.size;
    }
    return payload;
}

// A new item, named for the second and the next free sequence, never
// replaces one written within the same second.
void ComposedSendItem::KeepCopy(const SendRecipientRows& rows) {
    m_lastCopyPath.clear();
    if (!m_content.keepInMailbox)
        return;
    QList<QPair<QString, QString>> recipients;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        recipients.append({rows.GetItemText(row, SendRecipientRows::kUserIdColumn),
                           rows.GetItemText(row, SendRecipientRows::kNameColumn)});
    }
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const QString folder =
        app.GetMDFolder(QString::fromLatin1(m_format.copy.folder), CMyInfo_::GetUserId());
    const auto seconds = static_cast<quint32>(platform::clock().secondsSinceEpoch());
    QString path;
    if (WriteCopy(
            m_format.copy, folder, seconds, [&app] { return app.NextSequence(); },
            m_format.buildCopy(m_content, recipients, m_sendTime), path)) {
        m_lastCopyPath = path;
    }
}

bool ComposedSendItem::WriteCopy(const SentCopyKind& kind, const QString& folder, quint32 seconds,
                                 const std::function<int()>& nextSequence, const QByteArray& image,
                                 QString& path) {
    QString error;
    errno = 0;
    if (CMDFile::WriteNewMDItem(folder, kind.kind, seconds, nextSequence, image, false, path,
                                error)) {
        return true;
    }
    const int errorNumber = errno;
    // No name was taken when none was free: the folder stands for it.
    const QString named = path.isEmpty() ? folder : path;
    CLogFile::Instance().Write("[ ERROR ] %s file creation failed. FileName(%s), ErrorNum(%d)",
                               kind.writer, platform::Cp949Codec::encode(named).constData(),
                               errorNumber);
    return false;
}
