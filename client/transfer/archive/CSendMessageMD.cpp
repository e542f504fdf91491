#include "client/transfer/archive/CSendMessageMD.h"

#include "client/transfer/archive/CMDFile.h"
#include "core/CMyInfo_.h"

CSendMessageMD::CSendMessageMD(const QString& path, QTextEdit* control)
    : CMessageMD(path, CMDFile::kSendMessage) {
    Load(control);
}

bool CSendMessageMD::Print(IPrinter* printer) {
    return PrintBody(printer, m_data, QStringLiteral("메신저 / 보낸 쪽지"));
}

qint64 CSendMessageMD::GetTextLength() const {
    return m_data.m_nTextLength;
}

qint64 CSendMessageMD::GetFileLength() const {
    return m_data.m_nFileLength;
}

void CSendMessageMD::GetPeers(QList<QPair<QString, QString>>& peers) const {
    peers = m_data.m_lstPeer;
}

void CSendMessageMD::GetPeerNames(QStringList& names) const {
    names.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : m_data.m_lstPeer)
        names.append(peer.second);
}

void CSendMessageMD::GetPeerIds(QStringList& ids) const {
    ids.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : m_data.m_lstPeer)
        ids.append(peer.first);
}

QString CSendMessageMD::GetTimeText() const {
    return IsLoaded() ? m_data.m_strTime : QString();
}

QString CSendMessageMD::GetReservedTimeText() const {
    return IsLoaded() ? m_data.m_strReservedTime : QString();
}

QString CSendMessageMD::GetTitle() const {
    return m_data.m_strTitle;
}

QString CSendMessageMD::GetBody() const {
    return IsLoaded() ? m_data.m_strBody : QString();
}

bool CSendMessageMD::HasAttachments() const {
    return !m_data.m_lstFile.isEmpty();
}

bool CSendMessageMD::IsReadConfirmRequested() const {
    return m_data.m_bReadConfirm;
}

void CSendMessageMD::Load(QTextEdit* control) {
    QByteArray text;
    qint64 fileLength = 0;
    QString rtfLength;
    if (!CMDFile::ReadMDFile(GetFilePath(), text, fileLength, rtfLength))
        return;
    if (!CMDFile::ParseMDRecord(CMDFile::kSendMessage, text, rtfLength, m_data))
        return;
    m_data.m_nFileLength = fileLength;
    if (!ParseAttachmentList(SourceListOf(text), m_data.m_lstFile)) {
        SetLoaded(false);
        return;
    }
    if (control == nullptr) {
        SetLoaded(true);
        return;
    }
    const bool hasPayload = fileLength > m_data.m_nTextLength + CMDFile::kHeaderLength;
    if (hasPayload) {
        streamRtfInto(control);
        CMDFile::ReadMDReadLog(CMDFile::kSendMessage, m_data.m_strTime, m_data.m_lstReadLog);
    }
    SetLoaded(hasPayload);
}

void CSendMessageMD::GetAttachments(QList<MDFieldEntry>& entries) const {
    entries = m_data.m_lstFile;
}

void CSendMessageMD::GetReadLog(QList<QPair<QString, QString>>& readers) const {
    readers = m_data.m_lstReadLog;
}

QString CSendMessageMD::GetPeerNameById(const QString& id) const {
    for (const auto& peer : m_data.m_lstPeer) {
        if (peer.first == id)
            return peer.second;
    }
    if (id == CMyInfo_::GetUserId())
        return CMyInfo_::GetDisplayName();
    return id;
}

QByteArray CSendMessageMD::SourceListOf(const QByteArray& trailer) {
    for (qsizetype i = 0; i < trailer.size(); ++i) {
        if (trailer[i] == '\t' || trailer[i] == '\f')
            return trailer.mid(i);
    }
    return QByteArray();
}

const _tagMessengerData& CSendMessageMD::record() const {
    return m_data;
}
