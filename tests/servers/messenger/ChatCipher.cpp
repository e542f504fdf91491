#include "tests/servers/messenger/ChatCipher.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "platform/Cp949Codec.h"

namespace messengerserver {

struct ChatCipher::Engine {
    explicit Engine(const QByteArray& keyBytes) : key(keyBytes) {
        context = OSSL_LIB_CTX_new();
        if (context)
            legacy = OSSL_PROVIDER_load(context, "legacy");
        if (legacy)
            seed = EVP_CIPHER_fetch(context, "SEED-ECB", nullptr);
    }
    ~Engine() {
        OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));
        EVP_CIPHER_free(seed);
        if (legacy)
            OSSL_PROVIDER_unload(legacy);
        OSSL_LIB_CTX_free(context);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The blocks run through the cipher in one direction; the input is whole
    // blocks, so no padding is added or expected.
    std::optional<QByteArray> run(const QByteArray& blocks, bool encrypt) const {
        if (!seed)
            return std::nullopt;
        EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
        if (!cipher)
            return std::nullopt;
        QByteArray out(blocks.size() + kBlockBytes, '\0');
        int written = 0;
        int last = 0;
        const auto* keyData = reinterpret_cast<const unsigned char*>(key.constData());
        const bool ok =
            EVP_CipherInit_ex2(cipher, seed, keyData, nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(cipher, 0) == 1 &&
            EVP_CipherUpdate(cipher, reinterpret_cast<unsigned char*>(out.data()), &written,
                             reinterpret_cast<const unsigned char*>(blocks.constData()),
                             static_cast<int>(blocks.size())) == 1 &&
            EVP_CipherFinal_ex(cipher, reinterpret_cast<unsigned char*>(out.data()) + written,
                               &last) == 1;
        EVP_CIPHER_CTX_free(cipher);
        if (!ok)
            return std::nullopt;
        out.truncate(written + last);
        return out;
    }

    QByteArray key;
    OSSL_LIB_CTX* context = nullptr;
    OSSL_PROVIDER* legacy = nullptr;
    EVP_CIPHER* seed = nullptr;
};

ChatCipher::ChatCipher() : ChatCipher(QByteArray::fromHex(kDefaultKeyHex)) {}

ChatCipher::ChatCipher(const QByteArray& key) : engine_(std::make_unique<Engine>(key)) {}

ChatCipher::~ChatCipher() = default;
ChatCipher::ChatCipher(ChatCipher&&) noexcept = default;
ChatCipher& ChatCipher::operator=(ChatCipher&&) noexcept = default;

std::optional<ChatCipher> ChatCipher::withKeyHex(const QString& hex) {
    const QString digits = hex.trimmed();
    const bool allHex = std::all_of(digits.cbegin(), digits.cend(), [](QChar ch) {
        return ch.isDigit() || (ch.toLower() >= u'a' && ch.toLower() <= u'f');
    });
    if (digits.size() != 2 * kKeyBytes || !allHex)
        return std::nullopt;
    return ChatCipher(QByteArray::fromHex(digits.toLatin1()));
}

bool ChatCipher::isUsable() const {
    return engine_ && engine_->seed;
}

QByteArray ChatCipher::encipher(const QString& text) const {
    QByteArray bytes = platform::Cp949Codec::encode(text);
    if (bytes.isEmpty() || !isUsable())
        return {};
    bytes.append((kBlockBytes - bytes.size() % kBlockBytes) % kBlockBytes, '\0');
    const std::optional<QByteArray> blocks = engine_->run(bytes, true);
    if (!blocks)
        return {};
    QByteArray field;
    for (qsizetype at = 0; at < blocks->size(); at += kBlockBytes)
        field += blocks->mid(at, kBlockBytes).toBase64();
    return field;
}

std::optional<QString> ChatCipher::decipher(const QByteArray& field) const {
    if (field.size() % kGroupChars != 0 || !isUsable())
        return std::nullopt;
    QByteArray blocks;
    for (qsizetype at = 0; at < field.size(); at += kGroupChars) {
        const auto decoded = QByteArray::fromBase64Encoding(
            field.mid(at, kGroupChars), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != kBlockBytes)
            return std::nullopt;
        blocks += decoded.decoded;
    }
    const std::optional<QByteArray> plain = engine_->run(blocks, false);
    if (!plain)
        return std::nullopt;
    QByteArray text;
    for (qsizetype at = 0; at < plain->size(); at += kBlockBytes) {
        const QByteArray block = plain->mid(at, kBlockBytes);
        const qsizetype zero = block.indexOf('\0');
        text += zero < 0 ? block : block.left(zero);
    }
    return platform::Cp949Codec::decode(text);
}

}  // namespace messengerserver
