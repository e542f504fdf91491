#include "client/transfer/archive/CReceiveFileMD.h"

#include <limits>

#include "client/transfer/archive/CMDFile.h"

CReceiveFileMD::CReceiveFileMD(const QString& path) : CFileMD(path, CMDFile::kReceiveFile) {
    Load(nullptr);
}

void CReceiveFileMD::Load(QTextEdit* /*control: file items carry no rich text*/) {
    QByteArray text;
    if (!ReadRecord(CMDFile::kReceiveFile, m_data, text))
        return;
    QList<MDFieldEntry> files;
    if (ParseAttachmentList(text, files)) {
        m_data.m_lstFile = files;
        m_bLoaded = true;
    } else {
        m_data.m_lstFile.clear();
        m_bLoaded = false;
    }
}

void CReceiveFileMD::GetAttachments(QList<MDFieldEntry>& list) const {
    list = m_data.m_lstFile;
}

QString CReceiveFileMD::GetPeerIdByName(const QString& name) const {
    return PeerIdByName(name);
}

qint64 CReceiveFileMD::GetAttachmentOffset(qsizetype index) const {
    if (!IsLoaded() || index < 0 || index >= m_data.m_lstFile.size())
        return -1;
    constexpr quint64 kMax = std::numeric_limits<qint64>::max();
    quint64 offset = static_cast<quint64>(m_data.m_nTextLength) + CMDFile::kHeaderLength;
    for (qsizetype i = 0; i < index; ++i) {
        if (m_data.m_lstFile[i].nSize2 > kMax - offset)
            return -1;
        offset += m_data.m_lstFile[i].nSize2;
    }
    return static_cast<qint64>(offset);
}

const _tagMessengerData& CReceiveFileMD::Record() const {
    return m_data;
}

bool CReceiveFileMD::AnswersForSenderOnly() const {
    return true;
}
