#include "client/transfer/archive/CSendFileMD.h"

#include <QFileInfo>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "platform/Cp949Codec.h"

CSendFileMD::CSendFileMD(const QString& path) : CFileMD(path, CMDFile::kSendFile) {
    Load(nullptr);
}

void CSendFileMD::Load(QTextEdit* /*control: file items carry no rich text*/) {
    m_bReadLogPending = false;
    QByteArray text;
    QByteArray sources;
    if (!ReadRecord(CMDFile::kSendFile, m_data, text, &sources))
        return;
    m_data.m_lstFile.clear();
    if (!ParseSourceList(sources, m_data.m_lstFile)) {
        m_bLoaded = false;
        return;
    }
    m_bReadLogPending = true;
    m_bLoaded = true;
}

bool CSendFileMD::ReadAttachmentList(qint64 offset, QList<MDFieldEntry>& list) const {
    list.clear();
    QByteArray text;
    if (offset > QFileInfo(m_strFilePath).size() || !ReadFileFrom(offset, text))
        return false;
    return ParseSourceList(text, list);
}

bool CSendFileMD::ParseSourceList(const QByteArray& text, QList<MDFieldEntry>& list) {
    qsizetype at = 0;
    try {
        while (at < text.size()) {
            MDFieldEntry entry;
            const qsizetype sizeEnd =
                MDRecordScan::NameAndSize(text, at, "\v\f", entry.strName, entry.nSize);
            entry.nSize2 = entry.nSize;
            entry.bSize2Given = false;
            list.append(entry);
            if (sizeEnd == text.size())
                break;
            at = sizeEnd + 1;
        }
    } catch (const MDRecordScan::Failure&) {
        return false;
    }
    return true;
}

QByteArray CSendFileMD::BuildSourceList(const QList<MDFieldEntry>& list) {
    QByteArray text;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += '\v';
        text += platform::Cp949Codec::encode(list[i].strName) + '\n' +
                QByteArray::number(list[i].nSize);
    }
    return text;
}

QByteArray CSendFileMD::BuildNamesList(const QList<MDFieldEntry>& list) {
    QByteArray text;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += '\v';
        // Sources written on either system: the name follows the last
        // separator of both.
        const QString& path = list[i].strName;
        const qsizetype slash =
            qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        text += platform::Cp949Codec::encode(path.mid(slash + 1)) + '\n' +
                QByteArray::number(list[i].nSize);
    }
    text += '\f';
    return text;
}

void CSendFileMD::GetAttachments(QList<MDFieldEntry>& list) const {
    list = m_data.m_lstFile;
}

void CSendFileMD::GetReadLog(QList<QPair<QString, QString>>& list) const {
    if (m_bReadLogPending) {
        m_bReadLogPending = false;
        CMDFile::ReadMDReadLog(CMDFile::kSendFile, m_data.m_strTime, m_data.m_lstReadLog);
    }
    list = m_data.m_lstReadLog;
}

QString CSendFileMD::GetPeerNameById(const QString& id) const {
    return PeerNameById(id);
}

const _tagMessengerData& CSendFileMD::Record() const {
    return m_data;
}
