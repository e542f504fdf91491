#pragma once
// Keyless, position-dependent scrambling of a remembered password, so that it
// is not readable at a casual look into the settings file. It is not a cipher.
// Scrambled bytes can be zero or a line end, which a line of a profile file
// cannot hold, so the settings file keeps the Base64 of them (the storage
// form below).
// Thread-safe (no state).

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class CEncrypt {
public:
    virtual ~CEncrypt() = default;

    // The scrambling of code page 949 bytes; the same length, and its own
    // inverse, so Decode is the same transformation as Encode.
    static QByteArray Encode(QByteArrayView bytes);
    static QByteArray Decode(QByteArrayView bytes);

    // The text scrambled and written in Base64, safe for one profile line.
    static QString EncodeForStorage(const QString& text);
    // The inverse; nullopt when the stored value is not well-formed Base64.
    [[nodiscard]] static std::optional<QString> DecodeFromStorage(const QString& stored);
};
