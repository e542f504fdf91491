#include "client/transfer/archive/CSendSmsMD.h"

#include "client/transfer/archive/CMDFile.h"
#include "core/CMyInfo_.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"

CSendSmsMD::CSendSmsMD(const QString& path) : CMD(path, CMDFile::kSendSMS) {
    Load(nullptr);
}

IMD* CSendSmsMD::CreateFromFile(const QString& path) {
    return path.endsWith(QLatin1String("ssms"), Qt::CaseInsensitive) ? new CSendSmsMD(path)
                                                                     : nullptr;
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

bool CSendSmsMD::Print(IPrinter* /*printer*/) {
    return false;
}

bool CSendSmsMD::IsSavable() const {
    return false;
}

bool CSendSmsMD::IsTextKind() const {
    return false;
}

qint64 CSendSmsMD::GetTextLength() const {
    return m_record.m_nTextLength;
}

qint64 CSendSmsMD::GetFileLength() const {
    return m_record.m_nFileLength;
}

void CSendSmsMD::GetPeers(QList<QPair<QString, QString>>& peers) const {
    peers = m_record.m_lstPeer;
}

// An SMS item gives no names: the array is left as handed in.
void CSendSmsMD::GetPeerNames(QStringList& /*names*/) const {}

void CSendSmsMD::GetPeerIds(QStringList& ids) const {
    ids.clear();
    if (!IsLoaded())
        return;
    for (const auto& peer : m_record.m_lstPeer)
        ids << peer.first;
}

QString CSendSmsMD::GetTimeText() const {
    return IsLoaded() ? m_record.m_strTime : QString();
}

QString CSendSmsMD::GetReservedTimeText() const {
    return IsLoaded() ? m_record.m_strReservedTime : QString();
}

QString CSendSmsMD::GetTitle() const {
    return QString();
}

QString CSendSmsMD::GetBody() const {
    return IsLoaded() ? m_record.m_strBody : QString();
}

bool CSendSmsMD::IsReadConfirmRequested() const {
    return false;
}

QString CSendSmsMD::GetOwnerId() const {
    return m_record.m_strOwnerId;
}

QString CSendSmsMD::GetSmsInfo() const {
    return m_record.m_strSmsInfo;
}
