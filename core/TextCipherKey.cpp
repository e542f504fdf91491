#include "core/TextCipherKey.h"

#include <algorithm>
#include <mutex>
#include <openssl/crypto.h>
#include <optional>

#include "core/CIniReader.h"

namespace {

std::mutex& OverrideLock() {
    static std::mutex lock;
    return lock;
}

// Guarded by OverrideLock(); empty while the built-in key is in use.
std::optional<TextCipherKey::Key>& Override() {
    static std::optional<TextCipherKey::Key> key;
    return key;
}

// The built-in key is derived byte by byte at run time from one seed, so it
// never sits whole in the program file; the volatile seed keeps the compiler
// from folding the loop into a constant.
TextCipherKey::Key BuildDefaultKey() {
    volatile unsigned char seed = 0x4B;
    unsigned value = seed;
    TextCipherKey::Key key{};
    for (unsigned i = 0; i < key.size(); ++i) {
        value = (value * 149u + 0x3Du) & 0xFFu;
        key[i] = static_cast<unsigned char>(value ^ ((i * 0x1Fu) & 0xFFu));
    }
    return key;
}

// 0 to 15, or -1 for anything but an ASCII hexadecimal digit.
int HexDigitValue(QChar ch) {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

bool TextCipherKey::Set(QByteArrayView key) {
    if (key.size() != kKeySize)
        return false;
    Key copy{};
    std::copy(key.begin(), key.end(), copy.begin());
    std::lock_guard guard(OverrideLock());
    Override() = copy;
    OPENSSL_cleanse(copy.data(), copy.size());
    return true;
}

void TextCipherKey::ResetToDefault() {
    std::lock_guard guard(OverrideLock());
    if (Override())
        OPENSSL_cleanse(Override()->data(), kKeySize);
    Override().reset();
}

bool TextCipherKey::SetFromSettingText(const QString& hex) {
    const QString digits = hex.trimmed();
    if (digits.size() != kKeySize * 2)
        return false;
    Key key{};
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int value = HexDigitValue(digits[i]);
        if (value < 0) {
            OPENSSL_cleanse(key.data(), key.size());
            return false;
        }
        key[static_cast<std::size_t>(i / 2)] |=
            static_cast<unsigned char>(value << (i % 2 ? 0 : 4));
    }
    const bool installed = Set(QByteArrayView(key.data(), kKeySize));
    OPENSSL_cleanse(key.data(), key.size());
    return installed;
}

bool TextCipherKey::LoadFromSettings(const QString& configFilePath) {
    const QString hex = CIniReader(configFilePath)
                            .GetString(QString::fromLatin1(kSettingsSection),
                                       QString::fromLatin1(kSettingsKey), QString());
    return !hex.isEmpty() && SetFromSettingText(hex);
}

bool TextCipherKey::IsDefault() {
    std::lock_guard guard(OverrideLock());
    return !Override().has_value();
}

TextCipherKey::Key TextCipherKey::Current() {
    {
        std::lock_guard guard(OverrideLock());
        if (Override())
            return *Override();
    }
    return BuildDefaultKey();
}
