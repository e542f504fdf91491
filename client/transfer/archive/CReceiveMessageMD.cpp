#include "client/transfer/archive/CReceiveMessageMD.h"

#include "client/transfer/archive/CMDFile.h"

CReceiveMessageMD::CReceiveMessageMD(const QString& path, QTextEdit* control)
    : CMessageMD(path, CMDFile::kReceiveMessage) {
    Load(control);
}

bool CReceiveMessageMD::Print(IPrinter* printer) {
    return PrintBody(printer, m_data, QStringLiteral("메신저 / 받은 쪽지"));
}

bool CReceiveMessageMD::HasAttachments() const {
    return !m_data.m_lstFile.isEmpty();
}

void CReceiveMessageMD::Load(QTextEdit* control) {
    QByteArray trailer;
    if (!ReadRecord(GetKind(), m_data, trailer))
        return;
    QList<MDFieldEntry> entries;
    if (!ParseAttachmentList(trailer, entries)) {
        SetLoaded(false);
        return;
    }
    m_data.m_lstFile = entries;
    SetLoaded(control == nullptr || ShowPayload(control, GetRtfSize()));
}

void CReceiveMessageMD::GetAttachments(QList<MDFieldEntry>& entries) const {
    entries = m_data.m_lstFile;
}

QString CReceiveMessageMD::GetPeerIdByName(const QString& name) const {
    return PeerIdByName(name);
}

const _tagMessengerData& CReceiveMessageMD::Record() const {
    return m_data;
}

bool CReceiveMessageMD::AnswersForSenderOnly() const {
    return true;
}
