#include "client/transfer/archive/CReceiveGroupMessageMD.h"

#include <QStringList>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "platform/Cp949Codec.h"

CReceiveGroupMessageMD::CReceiveGroupMessageMD(const QString& path)
    : CGroupMessageMD(path, CMDFile::kReceiveGroupMessage) {
    Load(nullptr);
}

bool CReceiveGroupMessageMD::Print(IPrinter* printer) {
    return PrintBody(printer, QStringLiteral("메신저 / 받은 동보 메시지"));
}

bool CReceiveGroupMessageMD::HasAttachments() const {
    return !m_data.m_lstGroupFile.isEmpty();
}

void CReceiveGroupMessageMD::Load(QTextEdit* /*control: no rich text*/) {
    QByteArray attachments;
    if (!ReadGroupRecord(m_data, &ParseRecord, &attachments))
        return;
    m_data.m_lstGroupFile.clear();
    ParseFileList(attachments, m_data.m_lstGroupFile);
    m_bLoaded = true;
}

bool CReceiveGroupMessageMD::ReadAttachmentList(qint64 offset,
                                                QList<MDGroupFileEntry>& list) const {
    QByteArray text;
    if (!ReadFileFrom(offset, text))
        return false;
    list.clear();
    ParseFileList(text, list);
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
    return PeerIdByName(name);
}

bool CReceiveGroupMessageMD::PrintBody(IPrinter* printer, const QString& title) {
    return PrintLines(printer, title, QStringLiteral("보낸 사람"), JoinedPeerNames(m_data));
}

bool CReceiveGroupMessageMD::ParseRecord(const QByteArray& text, _tagReceiveGroupMessageMD& record,
                                         QString* error) {
    return ParseRecordGuarded(text, record, CMDFile::kReceiveGroupMessage, error, [&] {
        qsizetype at = ParseItemList(text, [&](qsizetype from) {
            const qsizetype idEnd = NextVt(text, from);
            const qsizetype nameEnd = ItemEnd(text, idEnd + 1);
            record.m_lstPeer.append({MDRecordScan::DecodeTrimmed(text, from, idEnd),
                                     MDRecordScan::DecodeTrimmed(text, idEnd + 1, nameEnd)});
            return nameEnd;
        });
        ReadFields(text, at, record, false);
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
    return text + BuildFields(record, nullptr);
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

const _tagReceiveGroupMessageMD& CReceiveGroupMessageMD::Record() const {
    return m_data;
}

bool CReceiveGroupMessageMD::AnswersForSenderOnly() const {
    return true;
}
