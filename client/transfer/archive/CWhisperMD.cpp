#include "client/transfer/archive/CWhisperMD.h"

#include <QTextCursor>
#include <QTextEdit>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/IPrinter.h"
#include "platform/rtf/RtfReader.h"

namespace {

QString peerNames(const _tagMessengerData& record) {
    QStringList names;
    for (const auto& peer : record.m_lstPeer)
        names << peer.second;
    return names.join(QStringLiteral(", "));
}

// Replaces the control's content by the RTF through the reader that keeps
// only text and pictures within its limits.
bool showRtf(QTextEdit* control, const QByteArray& rtf) {
    control->clear();
    QTextCursor cursor(control->document());
    return platform::RtfReader().insert(rtf, cursor).ok;
}

}  // namespace

CWhisperMD::CWhisperMD(int kind, const QString& path, QTextEdit* control) : CMD(path, kind) {
    Load(control);
}

IMD* CWhisperMD::CreateFromFile(const QString& path, QTextEdit* control) {
    if (path.endsWith(QLatin1String("wb"), Qt::CaseInsensitive))
        return new CWhisperMD(CMDFile::kWhisperBackup, path, control);
    if (path.endsWith(QLatin1String("cb"), Qt::CaseInsensitive))
        return new CWhisperMD(CMDFile::kChatBackup, path, control);
    return nullptr;
}

void CWhisperMD::Load(QTextEdit* control) {
    QByteArray text;
    qint64 fileLength = 0;
    QString rtfLength;
    QByteArray payload;
    if (!CMDFile::ReadMDFile(GetFilePath(), text, fileLength, rtfLength,
                             control ? &payload : nullptr))
        return;
    // Both chat extensions keep the record of a whisper backup.
    if (!CMDFile::ParseMDRecord(CMDFile::kWhisperBackup, text, rtfLength, m_record))
        return;
    m_record.m_nFileLength = fileLength;
    if (!control) {
        SetLoaded(true);
        return;
    }
    if (payload.isEmpty())
        return;
    SetLoaded(showRtf(control, payload));
}

bool CWhisperMD::PrintBody(IPrinter* printer, const _tagMessengerData& record,
                           const QString& title) {
    if (!IsLoaded() || printer == nullptr)
        return false;
    printer->Clear();
    const _tagPrinterTextStream pieces[] = {
        {QString(), QString()},
        {QString(), title},
        {QString(), QString()},
        {QString(), QString()},
        {QStringLiteral("참 여 자"), peerNames(record)},
        {QString(), QString()},
        {QStringLiteral("대화시간"), record.m_strTime},
        {QString(), QString()},
        {QStringLiteral("내용"), record.m_strBody},
    };
    for (const _tagPrinterTextStream& piece : pieces) {
        if (!printer->AddStream(&piece))
            return false;
    }
    return printer->PrintOut();
}

bool CWhisperMD::Print(IPrinter* printer) {
    return PrintBody(printer, m_record, QStringLiteral("메신저 / 대화"));
}

bool CWhisperMD::IsSavable() const {
    return true;
}

bool CWhisperMD::IsTextKind() const {
    return true;
}

qint64 CWhisperMD::GetTextLength() const {
    return m_record.m_nTextLength;
}

qint64 CWhisperMD::GetFileLength() const {
    return m_record.m_nFileLength;
}

void CWhisperMD::GetPeers(QList<QPair<QString, QString>>& peers) const {
    peers = m_record.m_lstPeer;
}

void CWhisperMD::GetPeerNames(QStringList& names) const {
    names.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : m_record.m_lstPeer)
        names << peer.second;
}

void CWhisperMD::GetPeerIds(QStringList& ids) const {
    ids.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : m_record.m_lstPeer)
        ids << peer.first;
}

QString CWhisperMD::GetTimeText() const {
    return IsLoaded() ? m_record.m_strTime : QString();
}

QString CWhisperMD::GetReservedTimeText() const {
    return QString();
}

QString CWhisperMD::GetTitle() const {
    return QString();
}

QString CWhisperMD::GetBody() const {
    return IsLoaded() ? m_record.m_strBody : QString();
}

bool CWhisperMD::IsReadConfirmRequested() const {
    return false;
}

void CWhisperMD::GetPayloadRange(qint64& offset, qint64& length) const {
    offset = m_record.m_nTextLength + CMDFile::kHeaderLength;
    length = m_record.m_nFileLength - m_record.m_nTextLength - CMDFile::kHeaderLength;
}
