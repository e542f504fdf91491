#include "core/CEncrypt.h"

#include <cstdint>

#include "core/CBase64.h"
#include "platform/Cp949Codec.h"

using platform::Cp949Codec;

namespace {

constexpr std::uint8_t kPositionOffset = 0x5D;
constexpr std::uint8_t kMask = 0xA3;

// What is XOR-ed in depends only on the position and the length, which is
// why applying it twice gives the input back.
QByteArray Scramble(QByteArrayView bytes) {
    const qsizetype length = bytes.size();
    QByteArray out(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        const auto positional = static_cast<std::uint8_t>(i - length + kPositionOffset);
        out[i] = static_cast<char>(static_cast<std::uint8_t>(bytes[i]) ^ positional ^ kMask);
    }
    return out;
}

}  // namespace

QByteArray CEncrypt::Encode(QByteArrayView bytes) {
    return Scramble(bytes);
}

QByteArray CEncrypt::Decode(QByteArrayView bytes) {
    return Scramble(bytes);
}

QString CEncrypt::EncodeForStorage(const QString& text) {
    return Cp949Codec::decode(CBase64::Encode(Encode(Cp949Codec::encode(text))));
}

std::optional<QString> CEncrypt::DecodeFromStorage(const QString& stored) {
    const std::optional<QByteArray> scrambled = CBase64::Decode(Cp949Codec::encode(stored));
    if (!scrambled)
        return std::nullopt;
    return Cp949Codec::decode(Decode(*scrambled));
}
