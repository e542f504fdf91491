#include "core/CIniReader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "platform/Cp949Codec.h"
#include "platform/IniFile.h"

namespace {

// Profile-integer rules: blanks, an optional sign, then as many decimal
// digits as follow. Out-of-range numbers stop at the int limits.
int leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr qint64 kLimit = qint64{std::numeric_limits<int>::max()} + 1;
    qint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = std::min(kLimit, magnitude * 10 + (text[i].unicode() - u'0'));
    }
    const qint64 value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// atof without the locale: leading blanks, then the longest number there is.
float leadingFloat(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    if (begin < end && *begin == '+') {
        ++begin;
        // from_chars would take a second sign after it; atof does not.
        if (begin < end && *begin == '-')
            return 0;
    }
    double value = 0;
    std::from_chars(begin, end, value);
    return static_cast<float>(value);
}

QString formatFloat(float value) {
    return QString::asprintf("%f", static_cast<double>(value));
}

}  // namespace

CIniReader::CIniReader(QString configFilePath) : configFilePath_(std::move(configFilePath)) {}

int CIniReader::GetInt(const QString& section, const QString& key, int defaultValue) const {
    const std::optional<QString> stored = platform::IniFile(configFilePath_).read(section, key);
    // As with the system's profile functions, an empty value counts as missing.
    if (!stored || stored->isEmpty())
        return defaultValue;
    return leadingInteger(*stored);
}

float CIniReader::GetFloat(const QString& section, const QString& key, float defaultValue) const {
    return leadingFloat(GetString(section, key, formatFloat(defaultValue)));
}

bool CIniReader::GetBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString text =
        GetString(section, key, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
    return text == QLatin1String("True") || text == QLatin1String("true");
}

QString CIniReader::GetString(const QString& section, const QString& key,
                              const QString& defaultValue) const {
    return platform::Cp949Codec::leftBytes(GetPath(section, key, defaultValue), kMaxValueBytes);
}

QString CIniReader::GetPath(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    return platform::IniFile(configFilePath_).read(section, key).value_or(defaultValue);
}
