// Bytes from a file or a wire as code page 949: decoding never fails, valid
// text encodes back to the same bytes, and cutting at N bytes never splits a
// character and keeps as much as fits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/Cp949Codec.h"

namespace {

using platform::Cp949Codec;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The byte counts to cut at: every one for a short input, else a spread.
std::vector<qsizetype> cutPoints(qsizetype size) {
    std::vector<qsizetype> points;
    constexpr qsizetype kEvery = 64;
    for (qsizetype n = -1; n <= std::min(size + 1, kEvery); ++n)
        points.push_back(n);
    for (qsizetype n = kEvery; n < size; n += size / 16 + 1)
        points.push_back(n);
    points.push_back(size - 1);
    points.push_back(size);
    return points;
}

// Bytes of any kind: at most N bytes, a prefix, and at most one byte (the
// lead byte of a pair cut in two) short of N.
void checkCutOfBytes(const QByteArray& bytes, qsizetype n) {
    const QByteArray cut = Cp949Codec::cutAtBytes(bytes, n);
    const qsizetype limit = std::clamp<qsizetype>(n, 0, bytes.size());
    check(bytes.startsWith(cut));
    check(cut.size() <= limit && cut.size() >= limit - 1);
}

// Encoded text: the cut is whole characters, the longest run of them that fits.
void checkCutOfText(const QString& text, const QByteArray& encoded, qsizetype n) {
    const QByteArray cut = Cp949Codec::cutAtBytes(encoded, n);
    const QString kept = Cp949Codec::decode(cut);
    check(text.startsWith(kept));
    check(Cp949Codec::encode(kept) == cut);
    check(Cp949Codec::leftBytes(text, n) == kept);
    if (kept.size() < text.size())
        check(Cp949Codec::byteLength(text.left(kept.size() + 1)) > n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString decoded = Cp949Codec::decode(bytes);
    const QByteArray encoded = Cp949Codec::encode(decoded);
    check(Cp949Codec::byteLength(decoded) == encoded.size());
    if (!decoded.contains(QChar::ReplacementCharacter))
        check(encoded == bytes);

    // What was not code page 949 comes back as '?', everything else as it was.
    QString text = decoded;
    text.replace(QChar::ReplacementCharacter, u'?');
    check(Cp949Codec::decode(encoded) == text);

    for (qsizetype n : cutPoints(bytes.size()))
        checkCutOfBytes(bytes, n);
    for (qsizetype n : cutPoints(encoded.size()))
        checkCutOfText(text, encoded, n);
    return 0;
}
