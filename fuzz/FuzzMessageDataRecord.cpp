// Feeds arbitrary bytes to the message-data header and record parsers from
// memory. The first byte picks the item kind, the next 16 are the header,
// the rest is the record text. A failed parse must leave the record cleared
// and the text untouched; a parse that succeeds must leave a suffix of the
// text as the remainder and at least one peer; a header that reads must
// read back the same from the header written for its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/_tagMessengerData.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr int kKinds[] = {1, 2, 3, 4, 5, 9, 10, 13};

void checkHeader(const QByteArray& header, int kind) {
    const bool noteFile = kind == CMDFile::kReceiveMessage || kind == CMDFile::kSendMessage;
    qint64 textLength = 0;
    QString rtfLength;
    if (!CMDFile::ReadMDHeader(header, noteFile, textLength, rtfLength))
        return;
    check(textLength > 0);
    qint64 again = 0;
    QString againRtf;
    check(CMDFile::ReadMDHeader(CMDFile::FormatMDHeader(textLength), noteFile, again, againRtf));
    check(again == textLength && againRtf.isEmpty());
}

void checkRecord(const QByteArray& input, int kind, const QString& rtfLength) {
    QByteArray text = input;
    _tagMessengerData record;
    QString error;
    if (!CMDFile::ParseMDRecord(kind, text, rtfLength, record, &error)) {
        check(text == input);
        check(record.m_lstPeer.isEmpty() && record.m_strTime.isEmpty() &&
              record.m_strBody.isEmpty() && record.m_nTextLength == 0);
        check(!error.isEmpty());
        return;
    }
    check(input.endsWith(text) && text.size() < input.size());
    check(!record.m_lstPeer.isEmpty());
    check(record.m_nTextLength == input.size() && record.m_nKind == kind);
    if (!rtfLength.isEmpty())
        check(record.m_strField3 == rtfLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + CMDFile::kHeaderLength)
        return 0;
    const int kind = kKinds[data[0] % (sizeof(kKinds) / sizeof(kKinds[0]))];
    const QByteArray header(reinterpret_cast<const char*>(data) + 1, CMDFile::kHeaderLength);
    const QByteArray text(reinterpret_cast<const char*>(data) + 1 + CMDFile::kHeaderLength,
                          static_cast<qsizetype>(size) - 1 - CMDFile::kHeaderLength);
    checkHeader(header, kind);
    checkRecord(text, kind, QString());
    checkRecord(text, kind, QStringLiteral("456"));
    return 0;
}
