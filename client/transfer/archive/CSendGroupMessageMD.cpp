#include "client/transfer/archive/CSendGroupMessageMD.h"

#include <QStringList>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "core/CMyInfo_.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr const char* kDepartmentType = "G";
constexpr const char* kUserType = "U";

}  // namespace

CSendGroupMessageMD::CSendGroupMessageMD(const QString& path)
    : CGroupMessageMD(path, CMDFile::kSendGroupMessage) {
    Load(nullptr);
}

bool CSendGroupMessageMD::Print(IPrinter* printer) {
    return PrintBody(printer, QStringLiteral("메신저 / 보낸 동보 메시지"));
}

void CSendGroupMessageMD::GetPeers(QList<QPair<QString, QString>>& /*peers*/) const {}

void CSendGroupMessageMD::GetPeerNames(QStringList& /*names*/) const {}

void CSendGroupMessageMD::GetPeerIds(QStringList& /*ids*/) const {}

bool CSendGroupMessageMD::HasAttachments() const {
    return !m_data.m_lstFile.isEmpty();
}

void CSendGroupMessageMD::Load(QTextEdit* /*control: no rich text*/) {
    QByteArray attachments;
    if (!ReadGroupRecord(m_data, &ParseRecord, &attachments))
        return;
    m_data.m_lstFile.clear();
    m_bLoaded = ParseFileList(attachments, m_data.m_lstFile);
}

bool CSendGroupMessageMD::ReadAttachmentList(qint64 offset, QList<MDFieldEntry>& list) const {
    QByteArray text;
    if (!ReadFileFrom(offset, text))
        return false;
    list.clear();
    return ParseFileList(text, list);
}

bool CSendGroupMessageMD::ParseFileList(const QByteArray& text, QList<MDFieldEntry>& list) {
    if (text.isEmpty())
        return true;
    qsizetype at = 0;
    try {
        for (;;) {
            const qsizetype nameEnd = text.indexOf('\v', at);
            if (nameEnd < 0)
                MDRecordScan::IndexOutOfRange();
            const qsizetype sizeEnd = MDRecordScan::FindAnyOrEnd(text, nameEnd + 1, "\n\f");
            MDFieldEntry entry;
            entry.strName = MDRecordScan::Decode(text, at, nameEnd);
            entry.nSize = MDRecordScan::LeadingSize(text.mid(nameEnd + 1, sizeEnd - nameEnd - 1));
            entry.nSize2 = entry.nSize;
            entry.bSize2Given = false;
            list.append(entry);
            if (sizeEnd == text.size())
                return true;
            at = sizeEnd + 1;
        }
    } catch (const MDRecordScan::Failure&) {
        return false;
    }
}

void CSendGroupMessageMD::GetAttachments(QList<MDFieldEntry>& list) const {
    list = m_data.m_lstFile;
}

QString CSendGroupMessageMD::GetReceiverName(const QString& code) const {
    for (const MDReceiverEntry& receiver : m_data.m_lstReceiver) {
        if (receiver.strCode == code)
            return receiver.strName;
    }
    if (code == CMyInfo_::GetUserId())
        return CMyInfo_::GetDisplayName();
    return code;
}

bool CSendGroupMessageMD::PrintBody(IPrinter* printer, const QString& title) {
    QStringList names;
    for (const MDReceiverEntry& receiver : m_data.m_lstReceiver) {
        if (receiver.bUser)
            names << receiver.strName;
        else
            names << receiver.strName + (receiver.bWithSubDepartments
                                             ? QStringLiteral("(모든 하위 부서)")
                                             : QStringLiteral("(현재 부서)"));
    }
    return PrintLines(printer, title, QStringLiteral("수신처"), names.join(QStringLiteral(", ")));
}

bool CSendGroupMessageMD::ParseRecord(const QByteArray& text, _tagSendGroupMessageMD& record,
                                      QString* error) {
    return ParseRecordGuarded(text, record, CMDFile::kSendGroupMessage, error, [&] {
        qsizetype at = ParseItemList(text, [&](qsizetype from) {
            const qsizetype typeEnd = NextVt(text, from);
            const qsizetype codeEnd = NextVt(text, typeEnd + 1);
            const qsizetype nameEnd = NextVt(text, codeEnd + 1);
            const qsizetype flagEnd = ItemEnd(text, nameEnd + 1);
            MDReceiverEntry receiver;
            receiver.bUser = text.mid(from, typeEnd - from) != kDepartmentType;
            receiver.strCode = MDRecordScan::DecodeTrimmed(text, typeEnd + 1, codeEnd);
            receiver.strName = MDRecordScan::DecodeTrimmed(text, codeEnd + 1, nameEnd);
            receiver.bWithSubDepartments = text.mid(nameEnd + 1, flagEnd - nameEnd - 1) == "1";
            record.m_lstReceiver.append(receiver);
            return flagEnd;
        });
        ReadFields(text, at, record, true);
    });
}

QByteArray CSendGroupMessageMD::BuildRecord(const _tagSendGroupMessageMD& record,
                                            const QByteArray& fileListCopy) {
    using platform::Cp949Codec;
    QByteArray text;
    for (qsizetype i = 0; i < record.m_lstReceiver.size(); ++i) {
        const MDReceiverEntry& receiver = record.m_lstReceiver[i];
        if (i > 0)
            text += '\n';
        text += QByteArray(receiver.bUser ? kUserType : kDepartmentType) + '\v' +
                Cp949Codec::encode(receiver.strCode) + '\v' + Cp949Codec::encode(receiver.strName) +
                '\v' + (receiver.bWithSubDepartments ? '1' : '0');
    }
    return text + BuildFields(record, &fileListCopy);
}

QByteArray CSendGroupMessageMD::BuildFileList(const QList<MDFieldEntry>& list) {
    QByteArray text;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += platform::Cp949Codec::encode(list[i].strName) + '\v' +
                QByteArray::number(list[i].nSize);
    }
    return text;
}

const _tagSendGroupMessageMD& CSendGroupMessageMD::Record() const {
    return m_data;
}
