#include "client/transfer/archive/MDRecordScan.h"

#include <cstring>
#include <limits>

#include "platform/Cp949Codec.h"

void MDRecordScan::InvalidData() {
    throw Failure{"InvalidDataException"};
}

void MDRecordScan::IndexOutOfRange() {
    throw Failure{"IndexOutOfRangeException"};
}

// One memchr per stop byte, each searching only up to the nearest stop found
// so far: the records' bodies run to kilobytes and are scanned whole.
qsizetype MDRecordScan::FindAny(const QByteArray& text, qsizetype from, const char* stops) {
    if (from < 0 || from >= text.size())
        return -1;
    const char* const start = text.constData() + from;
    const char* end = text.constData() + text.size();
    bool found = false;
    for (const char* stop = stops; *stop != '\0'; ++stop) {
        const void* hit = std::memchr(start, *stop, static_cast<size_t>(end - start));
        if (hit != nullptr) {
            end = static_cast<const char*>(hit);
            found = true;
        }
    }
    return found ? end - text.constData() : -1;
}

qsizetype MDRecordScan::FindAnyOrEnd(const QByteArray& text, qsizetype from, const char* stops) {
    const qsizetype at = FindAny(text, from, stops);
    return at < 0 ? text.size() : at;
}

quint64 MDRecordScan::LeadingSize(const QByteArray& bytes) {
    qsizetype at = 0;
    while (at < bytes.size() && (bytes[at] == ' ' || (bytes[at] >= '\t' && bytes[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-'))
        negative = bytes[at++] == '-';
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
        const int digit = bytes[at] - '0';
        if (value > (kMax - digit) / 10)
            InvalidData();
        value = value * 10 + digit;
    }
    if (negative && value != 0)
        InvalidData();
    return static_cast<quint64>(value);
}

qsizetype MDRecordScan::NameAndSize(const QByteArray& text, qsizetype from, const char* sizeStops,
                                    QString& name, quint64& size) {
    const qsizetype nameEnd = text.indexOf('\n', from);
    if (nameEnd < 0)
        IndexOutOfRange();
    const qsizetype sizeEnd = FindAnyOrEnd(text, nameEnd + 1, sizeStops);
    name = Decode(text, from, nameEnd);
    size = LeadingSize(text.mid(nameEnd + 1, sizeEnd - nameEnd - 1));
    return sizeEnd;
}

QString MDRecordScan::Decode(const QByteArray& text, qsizetype from, qsizetype to) {
    // Decoded in place: a copy of the stretch would be made only to be read
    // once.
    from = qBound<qsizetype>(0, from, text.size());
    to = qBound<qsizetype>(from, to, text.size());
    return platform::Cp949Codec::decode(
        QByteArray::fromRawData(text.constData() + from, to - from));
}

QString MDRecordScan::DecodeTrimmed(const QByteArray& text, qsizetype from, qsizetype to) {
    // Only the single-byte blanks: a double-byte blank such as the ideographic
    // space belongs to the name. No trail byte of code page 949 is a blank.
    const auto blank = [&text](qsizetype at) {
        return text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r');
    };
    while (from < to && blank(from))
        ++from;
    while (to > from && blank(to - 1))
        --to;
    return Decode(text, from, to);
}
