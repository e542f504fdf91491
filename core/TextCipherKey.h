#pragma once
// The one 16-byte key of the text cipher. Every program of the suite that
// exchanges enciphered text must use the same value, so the default is built
// into the programs; an installation may replace it with the setting
// MessengerAppInfo/TEXT_CIPHER_KEY (32 hexadecimal digits), which then must be
// the same on every client it talks to.
// Thread-safe: the override is guarded by one mutex, taken for a copy only.

#include <array>

#include <QByteArrayView>
#include <QString>

class TextCipherKey {
public:
    static constexpr qsizetype kKeySize = 16;
    static constexpr const char* kSettingsSection = "MessengerAppInfo";
    static constexpr const char* kSettingsKey = "TEXT_CIPHER_KEY";

    using Key = std::array<unsigned char, kKeySize>;

    // Installs `key` for every later cipher call; false (key unchanged)
    // unless it is exactly 16 bytes.
    static bool Set(QByteArrayView key);
    // Back to the built-in key.
    static void ResetToDefault();
    // Installs the key written as 32 hexadecimal digits (surrounding blanks
    // allowed); anything else is ignored, keeping the key in use, and gives false.
    static bool SetFromSettingText(const QString& hex);
    // Reads MessengerAppInfo/TEXT_CIPHER_KEY from the settings file at
    // `configFilePath` and installs it as above; true when it did. A missing
    // key or file leaves the key in use unchanged.
    static bool LoadFromSettings(const QString& configFilePath);
    static bool IsDefault();

    // The key in use, for the cipher functions; callers wipe their copy.
    static Key Current();
};
