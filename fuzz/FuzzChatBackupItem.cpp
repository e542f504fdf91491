// Feeds arbitrary bytes to the trailer readers of the alert and SMS items
// from memory, and to the SMS path of deciphering and parsing the record.
// A trailer that fails must leave its outputs untouched; one that reads must
// give texts free of their terminators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "client/transfer/archive/CSendSmsMD.h"
#include "client/transfer/archive/_tagSendSmsMD.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkAlertTrailer(const QByteArray& trailer) {
    _tagNotifyEdMD record;
    if (!CNotifyEdMD::ReadTrailer(trailer, record)) {
        check(record.m_strAlertText1.isEmpty() && record.m_strCategory.isEmpty() &&
              record.m_strAlertBody.isEmpty() && record.m_strLink.isEmpty());
        return;
    }
    check(trailer.count('\n') >= 5 && trailer.count('\f') >= 2);
    check(!record.m_strCategory.isEmpty() || trailer.count('\f') >= 3);
    for (const QString& line : {record.m_strAlertText1, record.m_strAlertText2,
                                record.m_strSenderId, record.m_strSenderName, record.m_strSentTime})
        check(!line.contains(u'\n'));
    check(!record.m_strAlertBody.contains(u'\f') && !record.m_strLink.contains(u'\f') &&
          !record.m_strCategory.contains(u'\f'));
}

void checkSmsTrailer(const QByteArray& trailer) {
    QString ownerId = QStringLiteral("-");
    QString smsInfo = QStringLiteral("-");
    if (!CSendSmsMD::ReadTrailer(trailer, ownerId, smsInfo)) {
        check(ownerId == QStringLiteral("-") && smsInfo == QStringLiteral("-"));
        return;
    }
    check(!ownerId.contains(u'\n') && !smsInfo.contains(u'\f'));
}

// The SMS load path on memory: decipher, parse, read the trailer.
void checkSmsRecord(const QByteArray& cipherText) {
    QString plain;
    if (!SeedDecryptString(platform::Cp949Codec::decode(cipherText), plain))
        return;
    QByteArray text = platform::Cp949Codec::encode(plain);
    _tagSendSmsMD record;
    if (!CMDFile::ParseMDRecord(CMDFile::kSendSMS, text, QString(), record))
        return;
    check(record.m_nTextLength >= text.size());
    checkSmsTrailer(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkAlertTrailer(input);
    checkSmsTrailer(input);
    checkSmsRecord(input);
    return 0;
}
