#include "client/transfer/archive/CSendFileMD.h"

#include <QFile>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "core/CMyInfo_.h"
#include "platform/Cp949Codec.h"

CSendFileMD::CSendFileMD(const QString& path) : CFileMD(path, CMDFile::kSendFile) {
    Load(nullptr);
}

void CSendFileMD::GetPeerNames(QStringList& names) const {
    names.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : m_data.m_lstPeer)
        names << peer.second;
}

void CSendFileMD::GetPeerIds(QStringList& ids) const {
    ids.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : m_data.m_lstPeer)
        ids << peer.first;
}

void CSendFileMD::Load(QTextEdit* /*control: file items carry no rich text*/) {
    QByteArray text;
    qint64 fileLength = 0;
    QString rtfLength;
    QByteArray sources;
    if (!CMDFile::ReadMDFile(m_strFilePath, text, fileLength, rtfLength, &sources))
        return;
    if (!CMDFile::ParseMDRecord(CMDFile::kSendFile, text, rtfLength, m_data))
        return;
    m_data.m_nFileLength = fileLength;
    m_data.m_lstFile.clear();
    if (!ParseSourceList(sources, m_data.m_lstFile)) {
        m_bLoaded = false;
        return;
    }
    CMDFile::ReadMDReadLog(CMDFile::kSendFile, m_data.m_strTime, m_data.m_lstReadLog);
    m_bLoaded = true;
}

bool CSendFileMD::ReadAttachmentList(qint64 offset, QList<MDFieldEntry>& list) const {
    list.clear();
    QFile file(m_strFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (offset < 0 || offset > file.size() || !file.seek(offset))
        return false;
    const QByteArray text = file.readAll();
    if (text.size() != file.size() - offset)
        return false;
    return ParseSourceList(text, list);
}

bool CSendFileMD::ParseSourceList(const QByteArray& text, QList<MDFieldEntry>& list) {
    qsizetype at = 0;
    try {
        while (at < text.size()) {
            const qsizetype nameEnd = text.indexOf('\n', at);
            if (nameEnd < 0)
                MDRecordScan::IndexOutOfRange();
            MDFieldEntry entry;
            entry.strName = MDRecordScan::Decode(text, at, nameEnd);
            const qsizetype sizeEnd = MDRecordScan::FindAnyOrEnd(text, nameEnd + 1, "\v\f");
            entry.nSize = MDRecordScan::LeadingSize(text.mid(nameEnd + 1, sizeEnd - nameEnd - 1));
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
    list = m_data.m_lstReadLog;
}

QString CSendFileMD::GetPeerNameById(const QString& id) const {
    for (const auto& [peerId, name] : m_data.m_lstPeer) {
        if (peerId == id)
            return name;
    }
    if (id == CMyInfo_::GetUserId())
        return CMyInfo_::GetDisplayName();
    return id;
}

const _tagMessengerData& CSendFileMD::Record() const {
    return m_data;
}
