#include "client/transfer/archive/CSendMessageMD.h"

#include "client/transfer/archive/CMDFile.h"

CSendMessageMD::CSendMessageMD(const QString& path, QTextEdit* control)
    : CMessageMD(path, CMDFile::kSendMessage) {
    Load(control);
}

bool CSendMessageMD::Print(IPrinter* printer) {
    return PrintBody(printer, m_data, QStringLiteral("메신저 / 보낸 쪽지"));
}

bool CSendMessageMD::HasAttachments() const {
    return !m_data.m_lstFile.isEmpty();
}

void CSendMessageMD::Load(QTextEdit* control) {
    QByteArray trailer;
    if (!ReadRecord(GetKind(), m_data, trailer))
        return;
    if (!ParseAttachmentList(SourceListOf(trailer), m_data.m_lstFile)) {
        SetLoaded(false);
        return;
    }
    if (control == nullptr) {
        SetLoaded(true);
        return;
    }
    const bool hasPayload = ShowPayload(control, GetRtfSize());
    if (hasPayload)
        CMDFile::ReadMDReadLog(CMDFile::kSendMessage, m_data.m_strTime, m_data.m_lstReadLog);
    SetLoaded(hasPayload);
}

void CSendMessageMD::GetAttachments(QList<MDFieldEntry>& entries) const {
    entries = m_data.m_lstFile;
}

void CSendMessageMD::GetReadLog(QList<QPair<QString, QString>>& readers) const {
    readers = m_data.m_lstReadLog;
}

QString CSendMessageMD::GetPeerNameById(const QString& id) const {
    return PeerNameById(id);
}

QByteArray CSendMessageMD::SourceListOf(const QByteArray& trailer) {
    for (qsizetype i = 0; i < trailer.size(); ++i) {
        if (trailer[i] == '\t' || trailer[i] == '\f')
            return trailer.mid(i);
    }
    return QByteArray();
}

const _tagMessengerData& CSendMessageMD::Record() const {
    return m_data;
}
