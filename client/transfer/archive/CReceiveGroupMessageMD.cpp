#include "client/transfer/archive/CReceiveGroupMessageMD.h"

#include <QFile>
#include <QStringList>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "platform/Cp949Codec.h"

namespace {

// The sender items; returns the position after the TAB that ends them.
qsizetype parsePeers(const QByteArray& text, _tagReceiveGroupMessageMD& record) {
    qsizetype at = 0;
    for (;;) {
        if (at < text.size() && text[at] == '\n')
            MDRecordScan::InvalidData();
        const qsizetype idEnd = text.indexOf('\v', at);
        if (idEnd < 0)
            MDRecordScan::IndexOutOfRange();
        const qsizetype nameEnd = MDRecordScan::FindAny(text, idEnd + 1, "\n\t");
        if (nameEnd < 0)
            MDRecordScan::IndexOutOfRange();
        record.m_lstPeer.append({MDRecordScan::DecodeTrimmed(text, at, idEnd),
                                 MDRecordScan::DecodeTrimmed(text, idEnd + 1, nameEnd)});
        at = nameEnd + 1;
        if (text[nameEnd] == '\t')
            return at;
    }
}

}  // namespace

CReceiveGroupMessageMD::CReceiveGroupMessageMD(const QString& path)
    : CGroupMessageMD(path, CMDFile::kReceiveGroupMessage) {
    Load(nullptr);
}

bool CReceiveGroupMessageMD::Print(IPrinter* printer) {
    return PrintBody(printer, QStringLiteral("메신저 / 받은 동보 메시지"));
}

void CReceiveGroupMessageMD::GetPeers(QList<QPair<QString, QString>>& peers) const {
    peers = m_data.m_lstPeer;
}

void CReceiveGroupMessageMD::GetPeerNames(QStringList& names) const {
    names.clear();
    if (IsLoaded() && !m_data.m_lstPeer.isEmpty())
        names << m_data.m_lstPeer.first().second;
}

void CReceiveGroupMessageMD::GetPeerIds(QStringList& ids) const {
    ids.clear();
    if (IsLoaded() && !m_data.m_lstPeer.isEmpty())
        ids << m_data.m_lstPeer.first().first;
}

QString CReceiveGroupMessageMD::GetTitle() const {
    return m_data.m_strSubject;
}

bool CReceiveGroupMessageMD::HasAttachments() const {
    return !m_data.m_lstGroupFile.isEmpty();
}

void CReceiveGroupMessageMD::Load(QTextEdit* /*control: no rich text*/) {
    QByteArray text;
    qint64 fileLength = 0;
    QString rtfLength;
    QByteArray attachments;
    if (!CMDFile::ReadMDFile(m_strFilePath, text, fileLength, rtfLength, &attachments))
        return;
    m_data.Clear();
    if (!ParseRecord(text, m_data))
        return;
    m_data.m_nFileLength = fileLength;
    ParseFileList(attachments, m_data.m_lstGroupFile);
    m_bLoaded = true;
}

bool CReceiveGroupMessageMD::ReadAttachmentList(qint64 offset,
                                                QList<MDGroupFileEntry>& list) const {
    QFile file(m_strFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    list.clear();
    if (offset < 0 || !file.seek(qMin(offset, file.size())))
        return false;
    ParseFileList(file.readAll(), list);
    return true;
}

void CReceiveGroupMessageMD::ParseFileList(const QByteArray& text, QList<MDGroupFileEntry>& list) {
    if (text.size() <= 2)
        return;
    qsizetype at = 0;
    try {
        for (;;) {
            const qsizetype nameEnd = text.indexOf('\v', at);
            if (nameEnd < 0)
                MDRecordScan::IndexOutOfRange();
            const qsizetype sizeEnd = text.indexOf('\n', nameEnd + 1);
            if (sizeEnd < 0)
                MDRecordScan::IndexOutOfRange();
            const qsizetype keyEnd = MDRecordScan::FindAnyOrEnd(text, sizeEnd + 1, "\n\f");
            MDGroupFileEntry entry;
            entry.strName = MDRecordScan::Decode(text, at, nameEnd);
            entry.nSize = MDRecordScan::LeadingSize(text.mid(nameEnd + 1, sizeEnd - nameEnd - 1));
            entry.nSize2 = entry.nSize;
            entry.strKey = MDRecordScan::DecodeTrimmed(text, sizeEnd + 1, keyEnd);
            list.append(entry);
            // A list may end in a line break of one or two bytes.
            if (keyEnd >= text.size() - 2)
                return;
            at = keyEnd + 1;
        }
    } catch (const MDRecordScan::Failure&) {
        // A damaged list keeps what came before the damage.
    }
}

void CReceiveGroupMessageMD::GetAttachments(QList<MDGroupFileEntry>& list) const {
    list = m_data.m_lstGroupFile;
}

QString CReceiveGroupMessageMD::GetPeerIdByName(const QString& name) const {
    for (const auto& [id, peerName] : m_data.m_lstPeer) {
        if (peerName == name)
            return id;
    }
    return QString();
}

bool CReceiveGroupMessageMD::PrintBody(IPrinter* printer, const QString& title) {
    QStringList names;
    for (const auto& peer : m_data.m_lstPeer)
        names << peer.second;
    return PrintLines(printer, title, QStringLiteral("보낸 사람"),
                      names.join(QStringLiteral(", ")));
}

QString CReceiveGroupMessageMD::GetMessageKey() const {
    return m_data.m_strMessageKey;
}

bool CReceiveGroupMessageMD::IsUrgent() const {
    return m_data.m_bUrgent;
}

bool CReceiveGroupMessageMD::ParseRecord(const QByteArray& text, _tagReceiveGroupMessageMD& record,
                                         QString* error) {
    return ParseRecordGuarded(text, record, CMDFile::kReceiveGroupMessage, error, [&] {
        qsizetype at = parsePeers(text, record);
        record.m_strTime = platform::Cp949Codec::decode(ReadField(text, at));
        record.m_strMessageKey = platform::Cp949Codec::decode(ReadField(text, at));
        record.m_strSubject = DecodeEscaped(ReadField(text, at));
        record.m_strBody = DecodeEscaped(ReadField(text, at));
        record.m_bUrgent = ReadField(text, at) == "1";
    });
}

QByteArray CReceiveGroupMessageMD::BuildRecord(const _tagReceiveGroupMessageMD& record) {
    using platform::Cp949Codec;
    QByteArray text;
    for (qsizetype i = 0; i < record.m_lstPeer.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += Cp949Codec::encode(record.m_lstPeer[i].first) + '\v' +
                Cp949Codec::encode(record.m_lstPeer[i].second);
    }
    text += '\t' + Cp949Codec::encode(record.m_strTime);
    text += '\t' + Cp949Codec::encode(record.m_strMessageKey);
    text += '\t' + EncodeEscaped(record.m_strSubject);
    text += '\t' + EncodeEscaped(record.m_strBody);
    text += record.m_bUrgent ? "\t1\f" : "\t0\f";
    return text;
}

QByteArray CReceiveGroupMessageMD::BuildFileList(const QList<MDGroupFileEntry>& list) {
    QByteArray text;
    for (const MDGroupFileEntry& entry : list) {
        text += platform::Cp949Codec::encode(entry.strName) + '\v' +
                QByteArray::number(entry.nSize) + '\n' +
                platform::Cp949Codec::encode(entry.strKey) + '\n';
    }
    return text;
}

const _tagMessengerData& CReceiveGroupMessageMD::Record() const {
    return m_data;
}
