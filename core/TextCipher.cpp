#include "core/TextCipher.h"

#include <algorithm>
#include <cstring>

#include "core/CBase64.h"
#include "core/TextCipherKey.h"
#include "platform/Cp949Codec.h"

// The SEED block functions are the library's low-level interface, deprecated
// in OpenSSL 3 in favour of EVP, which would need the legacy provider loaded;
// the block functions are still exported and are all the scheme needs.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/seed.h>

using platform::Cp949Codec;

namespace {

constexpr qsizetype kBlockSize = SEED_BLOCK_SIZE;
constexpr qsizetype kGroupLength = CBase64::EncodedLength(kBlockSize);
constexpr char kPad = '=';

using Block = unsigned char[kBlockSize];

// The key schedule of one call, built from the key in use and wiped after.
class KeySchedule {
public:
    KeySchedule() {
        TextCipherKey::Key key = TextCipherKey::Current();
        SEED_set_key(key.data(), &schedule_);
        OPENSSL_cleanse(key.data(), key.size());
    }
    ~KeySchedule() { OPENSSL_cleanse(&schedule_, sizeof schedule_); }
    KeySchedule(const KeySchedule&) = delete;
    KeySchedule& operator=(const KeySchedule&) = delete;

    void Encrypt(Block& block) const { SEED_encrypt(block, block, &schedule_); }
    void Decrypt(Block& block) const { SEED_decrypt(block, block, &schedule_); }

private:
    SEED_KEY_SCHEDULE schedule_;
};

void Encipher(QByteArrayView bytes, QByteArray& cipherText) {
    if (bytes.isEmpty())
        return;
    const KeySchedule schedule;
    const qsizetype blocks = (bytes.size() + kBlockSize - 1) / kBlockSize;
    const qsizetype start = cipherText.size();
    cipherText.resize(start + blocks * kGroupLength);
    char* out = cipherText.data() + start;
    Block block;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kBlockSize) {
        const qsizetype count = std::min(kBlockSize, bytes.size() - offset);
        std::memset(block, 0, sizeof block);
        std::memcpy(block, bytes.data() + offset, static_cast<std::size_t>(count));
        schedule.Encrypt(block);
        CBase64::EncodeTo(QByteArrayView(block, kBlockSize), out);
        out += kGroupLength;
    }
    OPENSSL_cleanse(block, sizeof block);
}

// Splits the cipher text into groups, each ending at an '=' or at a pair
// "==", deciphers each and hands the block to `take`. A group that does not
// decode to exactly one block is rejected: this scheme never writes one, and
// deciphering part of it would turn peer text into made-up bytes.
template <typename Take>
bool Decipher(QByteArrayView cipherText, Take take) {
    const KeySchedule schedule;
    Block block;
    bool ok = true;
    qsizetype start = 0;
    qsizetype pad = cipherText.indexOf(kPad);
    while (pad >= 0) {
        const qsizetype end =
            pad + 1 < cipherText.size() && cipherText[pad + 1] == kPad ? pad + 1 : pad;
        const QByteArrayView group = cipherText.sliced(start, end - start + 1);
        const std::optional<qsizetype> count = CBase64::DecodeTo(group, block);
        if (count != kBlockSize) {
            ok = false;
            break;
        }
        schedule.Decrypt(block);
        take(block);
        start = end + 1;
        pad = start + 1 < cipherText.size() ? cipherText.indexOf(kPad, start + 1) : -1;
    }
    OPENSSL_cleanse(block, sizeof block);
    return ok;
}

}  // namespace

bool SeedEncryptString(const QString& plainText, QString& cipherText) {
    QByteArray groups;
    Encipher(Cp949Codec::encode(plainText), groups);
    cipherText += Cp949Codec::decode(groups);
    return true;
}

bool SeedEncryptBuffer(QByteArrayView bytes, QByteArray& cipherText) {
    Encipher(bytes, cipherText);
    return true;
}

bool SeedDecryptString(const QString& cipherText, QString& plainText) {
    // Blocks are joined as bytes before decoding, since a double-byte
    // character may straddle two blocks.
    QByteArray bytes;
    const bool ok = Decipher(Cp949Codec::encode(cipherText), [&bytes](const Block& block) {
        const auto* text = reinterpret_cast<const char*>(block);
        bytes.append(text, static_cast<qsizetype>(strnlen(text, kBlockSize)));
    });
    plainText += Cp949Codec::decode(bytes);
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return ok;
}

bool SeedDecryptBuffer(QByteArrayView cipherText, QByteArray& bytes) {
    // Room for every group the text can hold (each needs at least 22
    // characters and its '='), trimmed to what was written at the end.
    const qsizetype start = bytes.size();
    bytes.resize(start + (cipherText.size() / (kGroupLength - 1) + 1) * kBlockSize);
    char* out = bytes.data() + start;
    const bool ok = Decipher(cipherText, [&out](const Block& block) {
        std::memcpy(out, block, kBlockSize);
        out += kBlockSize;
    });
    bytes.truncate(out - bytes.constData());
    return ok;
}
