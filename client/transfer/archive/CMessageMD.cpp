#include "client/transfer/archive/CMessageMD.h"

#include <limits>
#include <optional>

#include <QFile>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "client/transfer/archive/CSendMessageMD.h"
#include "client/transfer/archive/IPrinter.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "platform/Cp949Codec.h"
#include "platform/rtf/RtfReader.h"

namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';

// The leading number of bytes as atol reads it (blanks, a sign, digits);
// nullopt for a negative number or one too large for a file offset.
std::optional<qint64> leadingNumber(QByteArrayView bytes) {
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    qint64 value = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        const int digit = bytes[i] - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

qsizetype indexOfAny(const QByteArray& text, qsizetype from, QByteArrayView stops) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (stops.contains(text[i]))
            return i;
    }
    return text.size();
}

}  // namespace

CMessageMD::CMessageMD(const QString& path, int kind) : CMD(path, kind) {}

IMD* CMessageMD::CreateFromFile(const QString& path, QTextEdit* control) {
    const QString ending = path.right(3);
    if (ending.compare(QLatin1StringView("rmb"), Qt::CaseInsensitive) == 0)
        return new CReceiveMessageMD(path, control);
    if (ending.compare(QLatin1StringView("smb"), Qt::CaseInsensitive) == 0)
        return new CSendMessageMD(path, control);
    return nullptr;
}

bool CMessageMD::ParseAttachmentList(const QByteArray& text, QList<MDFieldEntry>& entries) {
    if (text.isEmpty() || text == "\f" || text == "\t\f")
        return true;
    qsizetype at = text.startsWith(kTab) ? 1 : 0;
    while (at < text.size()) {
        const qsizetype nameEnd = text.indexOf(kLineFeed, at);
        if (nameEnd < 0)
            return false;
        MDFieldEntry entry;
        entry.strName = platform::Cp949Codec::decode(text.mid(at, nameEnd - at));
        const qsizetype sizeStart = nameEnd + 1;
        const qsizetype sizeEnd = indexOfAny(text, sizeStart, "\n\v\f");
        const auto size =
            leadingNumber(QByteArrayView(text).sliced(sizeStart, sizeEnd - sizeStart));
        if (!size)
            return false;
        entry.nSize = static_cast<quint64>(*size);
        qsizetype entryEnd = sizeEnd;
        if (sizeEnd < text.size() && text[sizeEnd] == kLineFeed) {
            const qsizetype storedStart = sizeEnd + 1;
            entryEnd = indexOfAny(text, storedStart, "\v");
            const auto stored =
                leadingNumber(QByteArrayView(text).sliced(storedStart, entryEnd - storedStart));
            if (!stored)
                return false;
            entry.nSize2 = static_cast<quint64>(*stored);
            entry.bSize2Given = true;
        } else {
            entry.nSize2 = entry.nSize;
        }
        entries.append(entry);
        at = entryEnd + 1;
    }
    return true;
}

bool CMessageMD::IsSavable() const {
    return true;
}

bool CMessageMD::IsTextKind() const {
    return true;
}

void CMessageMD::GetPayloadRange(qint64& offset, qint64& length) const {
    offset = GetTextLength() + CMDFile::kHeaderLength;
    length = GetFileLength() - GetTextLength() - CMDFile::kHeaderLength;
}

bool CMessageMD::PrintBody(IPrinter* printer, const _tagMessengerData& data, const QString& title) {
    if (!IsLoaded() || printer == nullptr)
        return false;
    QStringList senders;
    for (const auto& peer : data.m_lstPeer)
        senders.append(peer.second);
    const _tagPrinterTextStream pieces[] = {
        {QString(), QString()},
        {QString(), title},
        {QString(), QString()},
        {QString(), QString()},
        {QStringLiteral("보낸 사람"), senders.join(QStringLiteral(", "))},
        {QString(), QString()},
        {QStringLiteral("보낸 시간"), data.m_strTime},
        {QString(), QString()},
        {QStringLiteral("내용"), data.m_strBody},
    };
    printer->Clear();
    for (const auto& piece : pieces) {
        if (!printer->AddStream(&piece))
            return false;
    }
    return printer->PrintOut();
}

qint64 CMessageMD::GetRtfSize() const {
    return leadingNumber(platform::Cp949Codec::encode(record().m_strField3)).value_or(0);
}

bool CMessageMD::streamRtfInto(QTextEdit* control) const {
    const platform::RtfLimits limits;
    const qint64 start = record().m_nTextLength + CMDFile::kHeaderLength;
    const qint64 length = qMin(GetRtfSize(), record().m_nFileLength - start);
    if (length <= 0 || length > limits.maxInputBytes)
        return false;
    QFile file(GetFilePath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(start))
        return false;
    const QByteArray rtf = file.read(length);
    if (rtf.size() != length)
        return false;
    control->clear();
    QTextCursor cursor(control->document());
    return platform::RtfReader(limits).insert(rtf, cursor).ok;
}
