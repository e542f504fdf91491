#include "client/transfer/archive/CGroupMessageMD.h"

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CSendGroupMessageMD.h"
#include "client/transfer/archive/IPrinter.h"
#include "client/transfer/archive/MDRecordScan.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "platform/Cp949Codec.h"

CGroupMessageMD::CGroupMessageMD(const QString& path, int kind) : CMD(path, kind) {}

IMD* CGroupMessageMD::CreateFromFile(const QString& path) {
    if (path.endsWith(QLatin1String("rgb"), Qt::CaseInsensitive))
        return new CReceiveGroupMessageMD(path);
    if (path.endsWith(QLatin1String("sgb"), Qt::CaseInsensitive))
        return new CSendGroupMessageMD(path);
    return nullptr;
}

bool CGroupMessageMD::IsSavable() const {
    return true;
}

bool CGroupMessageMD::IsTextKind() const {
    return true;
}

qint64 CGroupMessageMD::GetTextLength() const {
    return Record().m_nTextLength;
}

qint64 CGroupMessageMD::GetFileLength() const {
    return Record().m_nFileLength;
}

QString CGroupMessageMD::GetTimeText() const {
    return IsLoaded() ? Record().m_strTime : QString();
}

QString CGroupMessageMD::GetReservedTimeText() const {
    return QString();
}

QString CGroupMessageMD::GetBody() const {
    return IsLoaded() ? Record().m_strBody : QString();
}

bool CGroupMessageMD::IsReadConfirmRequested() const {
    return false;
}

void CGroupMessageMD::GetPayloadRange(qint64& offset, qint64& length) const {
    offset = Record().m_nTextLength + CMDFile::kHeaderLength;
    length = Record().m_nFileLength - Record().m_nTextLength - CMDFile::kHeaderLength;
}

bool CGroupMessageMD::PrintLines(IPrinter* printer, const QString& title, const QString& peerLabel,
                                 const QString& peers) const {
    if (!IsLoaded() || printer == nullptr)
        return false;
    printer->Clear();
    const _tagMessengerData& record = Record();
    const _tagPrinterTextStream lines[] = {
        {QString(), QString()},
        {QString(), title},
        {QString(), QString()},
        {QString(), QString()},
        {peerLabel, peers},
        {QString(), QString()},
        {QStringLiteral("보낸 시간"), record.m_strTime},
        {QString(), QString()},
        {QStringLiteral("내용"), record.m_strBody},
    };
    for (const _tagPrinterTextStream& line : lines) {
        if (!printer->AddStream(&line))
            return false;
    }
    return printer->PrintOut();
}

QByteArray CGroupMessageMD::EncodeEscaped(const QString& text) {
    return platform::Cp949Codec::encode(CMDFile::EscapeMDText(text));
}

QString CGroupMessageMD::DecodeEscaped(const QByteArray& field) {
    return CMDFile::UnescapeMDText(platform::Cp949Codec::decode(field));
}

QByteArray CGroupMessageMD::ReadField(const QByteArray& text, qsizetype& at) {
    if (at >= text.size())
        MDRecordScan::IndexOutOfRange();
    const qsizetype end = MDRecordScan::FindAnyOrEnd(text, at, "\t\f");
    const QByteArray field = text.mid(at, end - at);
    at = end + 1;
    return field;
}
