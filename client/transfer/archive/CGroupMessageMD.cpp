#include "client/transfer/archive/CGroupMessageMD.h"

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CSendGroupMessageMD.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "platform/Cp949Codec.h"

CGroupMessageMD::CGroupMessageMD(const QString& path, int kind) : CRecordMD(path, kind) {}

IMD* CGroupMessageMD::CreateFromFile(const QString& path) {
    return CreateOfKind(CMDFile::KindOfPath(path), path);
}

IMD* CGroupMessageMD::CreateOfKind(int kind, const QString& path) {
    if (kind == CMDFile::kReceiveGroupMessage)
        return new CReceiveGroupMessageMD(path);
    if (kind == CMDFile::kSendGroupMessage)
        return new CSendGroupMessageMD(path);
    return nullptr;
}

bool CGroupMessageMD::IsSavable() const {
    return true;
}

bool CGroupMessageMD::IsTextKind() const {
    return true;
}

QString CGroupMessageMD::GetTitle() const {
    return Record().m_strSubject;
}

QString CGroupMessageMD::GetMessageKey() const {
    return Record().m_strMessageKey;
}

bool CGroupMessageMD::IsUrgent() const {
    return Record().m_bUrgent;
}

void CGroupMessageMD::GetPayloadRange(qint64& offset, qint64& length) const {
    GetTailRange(offset, length);
}

bool CGroupMessageMD::PrintLines(IPrinter* printer, const QString& title, const QString& peerLabel,
                                 const QString& peers) const {
    return PrintPage(printer, title, peerLabel, peers, QStringLiteral("보낸 시간"),
                     Record().m_strTime, Record().m_strBody);
}

QByteArray CGroupMessageMD::EncodeEscaped(const QString& text) {
    return platform::Cp949Codec::encode(CMDFile::EscapeMDText(text));
}

QString CGroupMessageMD::DecodeEscaped(const QByteArray& field) {
    return CMDFile::DecodeMDText(field);
}

QByteArray CGroupMessageMD::ReadField(const QByteArray& text, qsizetype& at) {
    if (at >= text.size())
        MDRecordScan::IndexOutOfRange();
    const qsizetype end = MDRecordScan::FindAnyOrEnd(text, at, "\t\f");
    // Read once, at once: no copy.
    const QByteArray field = QByteArray::fromRawData(text.constData() + at, end - at);
    at = end + 1;
    return field;
}

qsizetype CGroupMessageMD::NextVt(const QByteArray& text, qsizetype from) {
    const qsizetype at = text.indexOf('\v', from);
    if (at < 0)
        MDRecordScan::IndexOutOfRange();
    return at;
}

qsizetype CGroupMessageMD::ItemEnd(const QByteArray& text, qsizetype from) {
    // TAB first: it ends the list, while the body after it may hold no LF.
    const qsizetype at = MDRecordScan::FindAny(text, from, "\t\n");
    if (at < 0)
        MDRecordScan::IndexOutOfRange();
    return at;
}

void CGroupMessageMD::ReadFields(const QByteArray& text, qsizetype& at, _tagGroupMessageMD& record,
                                 bool withFileListCopy) {
    record.m_strTime = platform::Cp949Codec::decode(ReadField(text, at));
    record.m_strMessageKey = platform::Cp949Codec::decode(ReadField(text, at));
    record.m_strSubject = DecodeEscaped(ReadField(text, at));
    record.m_strBody = DecodeEscaped(ReadField(text, at));
    if (withFileListCopy)
        ReadField(text, at);
    record.m_bUrgent = ReadField(text, at) == "1";
}

QByteArray CGroupMessageMD::BuildFields(const _tagGroupMessageMD& record,
                                        const QByteArray* fileListCopy) {
    QByteArray text;
    text += '\t' + platform::Cp949Codec::encode(record.m_strTime);
    text += '\t' + platform::Cp949Codec::encode(record.m_strMessageKey);
    text += '\t' + EncodeEscaped(record.m_strSubject);
    text += '\t' + EncodeEscaped(record.m_strBody);
    if (fileListCopy != nullptr)
        text += '\t' + *fileListCopy;
    text += record.m_bUrgent ? "\t1\f" : "\t0\f";
    return text;
}
