#pragma once
// Strict decimal numbers of transfer packets: digits only, no sign, no blank,
// no overflow. A peer's number that is not exactly that is rejected.
// Thread-safe (no state).
#include <optional>

#include <QString>
#include <QtGlobal>

class TransferNumber {
public:
    [[nodiscard]] static std::optional<quint64> Unsigned64(const QString& text);
    // 0 to 2147483647, the range of the peer's signed 32-bit fields.
    [[nodiscard]] static std::optional<int> NonNegative32(const QString& text);
};
