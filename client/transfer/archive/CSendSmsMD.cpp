#include "client/transfer/archive/CSendSmsMD.h"

#include "client/transfer/archive/CMDFile.h"
#include "core/CMyInfo_.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"

CSendSmsMD::CSendSmsMD(const QString& path) : CRecordMD(path, CMDFile::kSendSMS) {
    Load(nullptr);
}

IMD* CSendSmsMD::CreateFromFile(const QString& path) {
    return CreateOfKind(CMDFile::KindOfPath(path), path);
}

IMD* CSendSmsMD::CreateOfKind(int kind, const QString& path) {
    return kind == CMDFile::kSendSMS ? new CSendSmsMD(path) : nullptr;
}

bool CSendSmsMD::ReadTrailer(const QByteArray& trailer, QString& ownerId, QString& smsInfo) {
    const qsizetype start = trailer.startsWith('\t') ? 1 : 0;
    const qsizetype lineEnd = trailer.indexOf('\n', start);
    if (lineEnd < 0)
        return false;
    const qsizetype infoEnd = trailer.indexOf('\f', lineEnd + 1);
    if (infoEnd < 0)
        return false;
    ownerId = platform::Cp949Codec::decode(trailer.mid(start, lineEnd - start));
    smsInfo = platform::Cp949Codec::decode(trailer.mid(lineEnd + 1, infoEnd - lineEnd - 1));
    return true;
}

void CSendSmsMD::Load(QTextEdit* /*control*/) {
    QByteArray cipherText;
    qint64 fileLength = 0;
    QString rtfLength;
    if (!CMDFile::ReadMDFile(GetFilePath(), cipherText, fileLength, rtfLength))
        return;
    QString plainText;
    if (!SeedDecryptString(platform::Cp949Codec::decode(cipherText), plainText))
        return;
    QByteArray text = platform::Cp949Codec::encode(plainText);
    if (!CMDFile::ParseMDRecord(CMDFile::kSendSMS, text, rtfLength, m_record))
        return;
    m_record.m_nFileLength = fileLength;

    QString ownerId;
    QString smsInfo;
    if (!ReadTrailer(text, ownerId, smsInfo) || ownerId != CMyInfo_::GetUserId())
        return;
    m_record.m_strOwnerId = ownerId;
    m_record.m_strSmsInfo = smsInfo;
    SetLoaded(true);
}

bool CSendSmsMD::IsSavable() const {
    return false;
}

bool CSendSmsMD::IsTextKind() const {
    return false;
}

void CSendSmsMD::GetPeerNames(QStringList& /*names*/) const {}

QString CSendSmsMD::GetOwnerId() const {
    return m_record.m_strOwnerId;
}

QString CSendSmsMD::GetSmsInfo() const {
    return m_record.m_strSmsInfo;
}

const _tagMessengerData& CSendSmsMD::Record() const {
    return m_record;
}
