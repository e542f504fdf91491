#include "core/CUtil.h"

#include "platform/Folders.h"

namespace {

const QString kDefaultDelimiter = QStringLiteral(",");
constexpr int kAddressPartCount = 4;
constexpr int kMaxAddressPartDigits = 3;
constexpr int kMaxAddressPartValue = 255;

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isValidAddressPart(const QString& part) {
    if (part.isEmpty() || part.size() > kMaxAddressPartDigits) {
        return false;
    }
    int value = 0;
    for (QChar c : part) {
        if (!isAsciiDigit(c)) {
            return false;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= kMaxAddressPartValue;
}

}  // namespace

void CUtil::SplitString(const QString& text, const QString& delimiter, QStringList& pieces,
                        bool keepEmpty) {
    const QString& separator = delimiter.isEmpty() ? kDefaultDelimiter : delimiter;
    qsizetype start = 0;
    for (qsizetype found = text.indexOf(separator, start); found >= 0;
         found = text.indexOf(separator, start)) {
        const QString piece = text.mid(start, found - start);
        if (!piece.isEmpty() || keepEmpty) {
            pieces.append(piece);
        }
        start = found + separator.size();
    }
    const QString rest = text.mid(start);
    if (!rest.isEmpty()) {
        pieces.append(rest);
    }
}

QString CUtil::GetModuleFolder() {
    return platform::Folders::programFolder();
}

QString CUtil::GetUserDataFolder() {
    return platform::Folders::dataFolder();
}

QString CUtil::LeftChars(const QString& text, int count) {
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                          text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

bool CUtil::IsValidIPAddress(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != kAddressPartCount) {
        return false;
    }
    for (const QString& part : parts) {
        if (!isValidAddressPart(part)) {
            return false;
        }
    }
    return true;
}
