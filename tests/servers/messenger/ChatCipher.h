#pragma once
// The text cipher of the chat fields as the server's own users write them:
// the code page 949 bytes of the text, zero-filled to whole 16-byte blocks,
// each block enciphered with SEED-128 (ECB) and written as its own padded
// Base64 group of 24 characters, the groups joined without a separator.
// The key is the suite's shared one unless a test or the program names
// another (32 hexadecimal digits).
// The double's own code over OpenSSL 3's EVP interface, in a library context
// of its own with the legacy provider, where SEED lives.
// One object per thread: the cipher context is not shared.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

namespace messengerserver {

class ChatCipher {
public:
    static constexpr int kKeyBytes = 16;
    static constexpr int kBlockBytes = 16;
    static constexpr int kGroupChars = 24;
    // The suite's key as its programs share it.
    static constexpr char kDefaultKeyHex[] = "E4EEBCBACC36541A44BEAC8A7C7634EA";

    // The default key.
    ChatCipher();
    ~ChatCipher();
    ChatCipher(ChatCipher&&) noexcept;
    ChatCipher& operator=(ChatCipher&&) noexcept;

    // nullopt unless the text is 32 hexadecimal digits.
    static std::optional<ChatCipher> withKeyHex(const QString& hex);
    // False when the legacy provider or its SEED could not be loaded; every
    // call then gives nothing.
    bool isUsable() const;

    // An empty text gives an empty field.
    QByteArray encipher(const QString& text) const;
    // The text up to the first zero byte of each block; nullopt for a field
    // that is not made of whole groups of 16 bytes.
    std::optional<QString> decipher(const QByteArray& field) const;

private:
    struct Engine;
    explicit ChatCipher(const QByteArray& key);
    std::unique_ptr<Engine> engine_;
};

}  // namespace messengerserver
