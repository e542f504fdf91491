#pragma once
// The suite's text cipher: SEED-128 in electronic-codebook mode, each
// enciphered 16-byte block written as its own 24-character Base64 group
// (so the cipher text holds no blank, TAB or line end and fits in a protocol
// field or a line of a file). Chat text on the server link, read receipts,
// the payload of every transfer and the enciphered lines of the per-user
// options file all use it, with the key of TextCipherKey.
// Every function appends to its output and never clears it.
// Thread-safe.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Appends the cipher text of the code page 949 form of `plainText`; the last
// block is filled up with zero bytes. An empty text appends nothing. Always true.
bool SeedEncryptString(const QString& plainText, QString& cipherText);

// The same for raw bytes: 24 characters per started 16 bytes. Always true.
bool SeedEncryptBuffer(QByteArrayView bytes, QByteArray& cipherText);

// Appends the deciphered text; within each block the text ends at its first
// zero byte, so the fill disappears. Characters after the last group are
// ignored, and a cipher text without any '=' gives nothing and true. False for
// a group that is malformed or does not decode to exactly 16 bytes; what was
// deciphered before that group stays appended.
[[nodiscard]] bool SeedDecryptString(const QString& cipherText, QString& plainText);

// Appends all 16 deciphered bytes of each group, the zero fill of the last
// block included (the caller knows the real length). Failure as above.
[[nodiscard]] bool SeedDecryptBuffer(QByteArrayView cipherText, QByteArray& bytes);
