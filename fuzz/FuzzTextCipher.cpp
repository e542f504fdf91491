// Peer text as cipher text: deciphering and Base64 decoding must never read
// or write out of bounds, and enciphering any bytes must decipher back to
// them followed by the zero fill of the last block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "core/CBase64.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void DecipherAsPeerText(const QByteArray& input) {
    QByteArray bytes("kept");
    static_cast<void>(SeedDecryptBuffer(input, bytes));
    Require(bytes.startsWith("kept"));
    Require((bytes.size() - 4) % 16 == 0);
    QString text;
    static_cast<void>(SeedDecryptString(platform::Cp949Codec::decode(input), text));
    const std::optional<QByteArray> decoded = CBase64::Decode(input);
    if (decoded) {
        Require(decoded->size() <= input.size() * 3 / 4 + 2);
    }
}

void RoundTrip(const QByteArray& input) {
    QByteArray cipher;
    Require(SeedEncryptBuffer(input, cipher));
    const qsizetype blocks = (input.size() + 15) / 16;
    Require(cipher.size() == blocks * 24);
    QByteArray bytes;
    Require(SeedDecryptBuffer(cipher, bytes));
    Require(bytes == input + QByteArray(blocks * 16 - input.size(), '\0'));
    Require(CBase64::Decode(CBase64::Encode(input)) == input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    DecipherAsPeerText(input);
    RoundTrip(input);
    return 0;
}
