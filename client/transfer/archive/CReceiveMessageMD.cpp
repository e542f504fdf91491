#include "client/transfer/archive/CReceiveMessageMD.h"

#include "client/transfer/archive/CMDFile.h"

CReceiveMessageMD::CReceiveMessageMD(const QString& path, QTextEdit* control)
    : CMessageMD(path, CMDFile::kReceiveMessage) {
    Load(control);
}

bool CReceiveMessageMD::Print(IPrinter* printer) {
    return PrintBody(printer, m_data, QStringLiteral("메신저 / 받은 쪽지"));
}

qint64 CReceiveMessageMD::GetTextLength() const {
    return m_data.m_nTextLength;
}

qint64 CReceiveMessageMD::GetFileLength() const {
    return m_data.m_nFileLength;
}

void CReceiveMessageMD::GetPeers(QList<QPair<QString, QString>>& peers) const {
    peers = m_data.m_lstPeer;
}

void CReceiveMessageMD::GetPeerNames(QStringList& names) const {
    names.clear();
    if (IsLoaded() && !m_data.m_lstPeer.isEmpty())
        names.append(m_data.m_lstPeer.first().second);
}

void CReceiveMessageMD::GetPeerIds(QStringList& ids) const {
    ids.clear();
    if (IsLoaded() && !m_data.m_lstPeer.isEmpty())
        ids.append(m_data.m_lstPeer.first().first);
}

QString CReceiveMessageMD::GetTimeText() const {
    return IsLoaded() ? m_data.m_strTime : QString();
}

QString CReceiveMessageMD::GetReservedTimeText() const {
    return IsLoaded() ? m_data.m_strReservedTime : QString();
}

QString CReceiveMessageMD::GetTitle() const {
    return m_data.m_strTitle;
}

QString CReceiveMessageMD::GetBody() const {
    return IsLoaded() ? m_data.m_strBody : QString();
}

bool CReceiveMessageMD::HasAttachments() const {
    return !m_data.m_lstFile.isEmpty();
}

bool CReceiveMessageMD::IsReadConfirmRequested() const {
    return m_data.m_bReadConfirm;
}

void CReceiveMessageMD::Load(QTextEdit* control) {
    QByteArray text;
    qint64 fileLength = 0;
    QString rtfLength;
    if (!CMDFile::ReadMDFile(GetFilePath(), text, fileLength, rtfLength))
        return;
    if (!CMDFile::ParseMDRecord(CMDFile::kReceiveMessage, text, rtfLength, m_data))
        return;
    m_data.m_nFileLength = fileLength;
    QList<MDFieldEntry> entries;
    if (!ParseAttachmentList(text, entries)) {
        SetLoaded(false);
        return;
    }
    m_data.m_lstFile = entries;
    if (control == nullptr) {
        SetLoaded(true);
        return;
    }
    const bool hasPayload = fileLength > m_data.m_nTextLength + CMDFile::kHeaderLength;
    if (hasPayload)
        streamRtfInto(control);
    SetLoaded(hasPayload);
}

void CReceiveMessageMD::GetAttachments(QList<MDFieldEntry>& entries) const {
    entries = m_data.m_lstFile;
}

QString CReceiveMessageMD::GetPeerIdByName(const QString& name) const {
    for (const auto& peer : m_data.m_lstPeer) {
        if (peer.second == name)
            return peer.first;
    }
    return QString();
}

const _tagMessengerData& CReceiveMessageMD::record() const {
    return m_data;
}
