#include "core/CBase64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> MakeReverseTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    table[static_cast<unsigned char>(' ')] = table[static_cast<unsigned char>('+')];
    return table;
}

constexpr std::array<std::int8_t, 256> kReverse = MakeReverseTable();

}  // namespace

QByteArray CBase64::Encode(QByteArrayView bytes) {
    QByteArray text(EncodedLength(bytes.size()), Qt::Uninitialized);
    EncodeTo(bytes, text.data());
    return text;
}

void CBase64::EncodeTo(QByteArrayView bytes, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype left = bytes.size();
    for (; left >= 3; left -= 3, in += 3) {
        const std::uint32_t triple = (in[0] << 16) | (in[1] << 8) | in[2];
        *out++ = kAlphabet[(triple >> 18) & 0x3F];
        *out++ = kAlphabet[(triple >> 12) & 0x3F];
        *out++ = kAlphabet[(triple >> 6) & 0x3F];
        *out++ = kAlphabet[triple & 0x3F];
    }
    if (left == 0)
        return;
    const std::uint32_t rest = (in[0] << 16) | (left == 2 ? in[1] << 8 : 0);
    *out++ = kAlphabet[(rest >> 18) & 0x3F];
    *out++ = kAlphabet[(rest >> 12) & 0x3F];
    *out++ = left == 2 ? kAlphabet[(rest >> 6) & 0x3F] : kPad;
    *out = kPad;
}

std::optional<QByteArray> CBase64::Decode(QByteArrayView text) {
    // Every four characters give at most three bytes.
    QByteArray bytes(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    const std::optional<qsizetype> count =
        DecodeTo(text, std::span<unsigned char>(data, static_cast<std::size_t>(bytes.size())));
    if (!count)
        return std::nullopt;
    bytes.truncate(*count);
    return bytes;
}

std::optional<qsizetype> CBase64::DecodeTo(QByteArrayView text, std::span<unsigned char> out) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype length = text.size();
    const auto capacity = static_cast<qsizetype>(out.size());
    qsizetype written = 0;
    std::uint32_t bits = 0;
    int taken = 0;  // characters of the current four-character group
    bool padded = false;
    qsizetype i = 0;
    while (i < length) {
        // Fast path: four alphabet characters in a row (a zero byte, '=' and
        // every skipped character are invalid in the table).
        if (taken == 0 && i + 4 <= length) {
            const int a = kReverse[in[i]], b = kReverse[in[i + 1]];
            const int c = kReverse[in[i + 2]], d = kReverse[in[i + 3]];
            if ((a | b | c | d) >= 0) {
                if (written + 3 > capacity)
                    return std::nullopt;
                const auto quad = static_cast<std::uint32_t>((a << 18) | (b << 12) | (c << 6) | d);
                out[written++] = static_cast<unsigned char>(quad >> 16);
                out[written++] = static_cast<unsigned char>(quad >> 8);
                out[written++] = static_cast<unsigned char>(quad);
                i += 4;
                continue;
            }
        }
        const unsigned char ch = in[i++];
        if (ch == '\0')
            break;
        if (ch == kPad) {
            padded = true;
            break;
        }
        const std::int8_t value = kReverse[ch];
        if (value == kInvalid)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++taken < 4)
            continue;
        if (written + 3 > capacity)
            return std::nullopt;
        out[written++] = static_cast<unsigned char>(bits >> 16);
        out[written++] = static_cast<unsigned char>(bits >> 8);
        out[written++] = static_cast<unsigned char>(bits);
        bits = 0;
        taken = 0;
    }
    if (padded && taken < 2)
        return std::nullopt;
    // Two characters hold one whole byte, three hold two.
    const int tail = taken * 6 / 8;
    if (written + tail > capacity)
        return std::nullopt;
    if (tail >= 1) {
        out[written++] = static_cast<unsigned char>(bits >> (taken * 6 - 8));
    }
    if (tail == 2) {
        out[written++] = static_cast<unsigned char>(bits >> 2);
    }
    return written;
}
