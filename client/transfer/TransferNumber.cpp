#include "client/transfer/TransferNumber.h"

#include <limits>

std::optional<quint64> TransferNumber::Unsigned64(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const quint64 digit = c.unicode() - '0';
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<int> TransferNumber::NonNegative32(const QString& text) {
    const std::optional<quint64> value = Unsigned64(text);
    if (!value || *value > static_cast<quint64>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(*value);
}
