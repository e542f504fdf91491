#pragma once
// Standard Base64 (RFC 4648 alphabet and padding, no line breaks), used by
// the text cipher for its groups and for values that must fit on one line of
// a profile file. Decoding is lenient the way peers' text needs it: a blank
// stands for '+' (a '+' that went through form encoding), characters outside
// the alphabet are skipped, and the text ends at a zero byte or its first '='.
// Thread-safe (no state).

#include <optional>
#include <span>

#include <QByteArray>
#include <QByteArrayView>

class CBase64 {
public:
    // Number of characters Encode produces for `length` bytes.
    static constexpr qsizetype EncodedLength(qsizetype length) { return (length + 2) / 3 * 4; }

    static QByteArray Encode(QByteArrayView bytes);
    // Writes exactly EncodedLength(bytes.size()) characters to `out`, no
    // terminator; for callers that encode into a buffer they already hold.
    static void EncodeTo(QByteArrayView bytes, char* out);

    // nullopt for a malformed end: an '=' after 0 or 1 characters of a
    // four-character group. Without an '=' the whole bytes of a last partial
    // group still count.
    [[nodiscard]] static std::optional<QByteArray> Decode(QByteArrayView text);
    // Decodes into `out` and returns the number of bytes written; nullopt for
    // a malformed end or when the decoded bytes would not fit into `out`.
    [[nodiscard]] static std::optional<qsizetype> DecodeTo(QByteArrayView text,
                                                           std::span<unsigned char> out);
};
