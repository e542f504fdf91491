#include "platform/Cp949Codec.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// One converter pair per thread: iconv descriptors keep state and are not
// safe to share between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; skipBad(in) tells how many input bytes an
    // unconvertible sequence spans, and `replacement` stands in for it.
    template <typename SkipBad>
    QByteArray convert(const QByteArray& input, const QByteArray& replacement, SkipBad skipBad) {
        QByteArray out;
        if (!valid())
            return out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.resize(input.size() * 2 + 16);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        size_t written = 0;
        while (inLeft > 0) {
            char* outPtr = out.data() + written;
            size_t outLeft = static_cast<size_t>(out.size()) - written;
            size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            written = static_cast<size_t>(outPtr - out.data());
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: replace one bad sequence and go on.
            size_t skip = std::min(inLeft, std::max<size_t>(1, skipBad(in, inLeft)));
            in += skip;
            inLeft -= skip;
            out.resize(std::max<qsizetype>(
                out.size(), static_cast<qsizetype>(written) + replacement.size() + 16));
            std::copy(replacement.begin(), replacement.end(), out.data() + written);
            written += static_cast<size_t>(replacement.size());
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(static_cast<qsizetype>(written));
        return out;
    }

private:
    iconv_t cd_;
};

// The double-byte characters as the system's converter reads them, one
// table lookup per character: converting every field of an archive through
// iconv costs more than reading its files. Built once from iconv itself, so
// both always agree. 0 marks a pair that is not a character.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr char kHostUtf16[] = "UTF-16LE";
#else
constexpr char kHostUtf16[] = "UTF-16BE";
#endif

// One row for every byte from 0x80, so the decoder looks up any byte that
// is not ASCII without testing it first; the rows of 0x80 and 0xFF, which
// start no character, hold only 0.
constexpr int kFirstRow = 0x80;
constexpr int kRowCount = 0x100 - kFirstRow;

class DoubleByteTable {
public:
    DoubleByteTable() : units_(kRowCount * 256, 0) {
        iconv_t cd = iconv_open(kHostUtf16, "CP949");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        for (int lead = kFirstRow; lead <= 0xFF; ++lead) {
            if (!Cp949Codec::isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0; trail < 256; ++trail)
                units_[index(lead, trail)] = convertPair(cd, lead, trail);
        }
        iconv_close(cd);
    }

    // The UTF-16 unit of the pair that starts with a byte from 0x80, 0 when
    // it is not a character.
    char16_t unit(unsigned char lead, unsigned char trail) const {
        return units_[index(lead, trail)];
    }

private:
    static std::size_t index(int lead, int trail) {
        return static_cast<std::size_t>(lead - kFirstRow) * 256 + static_cast<std::size_t>(trail);
    }

    static char16_t convertPair(iconv_t cd, int lead, int trail) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char16_t out[2] = {0, 0};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const bool readWhole = inLeft == 0;
        if (rc == static_cast<size_t>(-1))
            // A pair the converter takes whole but cannot map (glibc does
            // so for 0xA2E8) is one unknown character, not two bad bytes.
            return readWhole && errno == EILSEQ && outLeft == sizeof out ? u'\uFFFD' : 0;
        // Only a pair read whole into exactly one unit is a double-byte
        // character; anything else the decoder reads byte by byte.
        return readWhole && outLeft == sizeof out - sizeof out[0] ? out[0] : 0;
    }

    std::vector<char16_t> units_;
};

const DoubleByteTable& doubleByteTable() {
    static const DoubleByteTable table;
    return table;
}

// The inverse of the double-byte table: each BMP unit that a pair decodes
// to, with the pair (lead << 8 | trail); 0 for the rest (ASCII, U+FFFD,
// surrogates and what code page 949 cannot hold), which the converter
// handles. The first pair in byte order is kept where two decode alike, as
// the converter encodes; the codec's tests compare both on every unit.
class DoubleByteEncodeTable {
public:
    DoubleByteEncodeTable() : pairs_(0x10000, 0) {
        const DoubleByteTable& table = doubleByteTable();
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0; trail < 256; ++trail) {
                const char16_t unit = table.unit(static_cast<unsigned char>(lead),
                                                 static_cast<unsigned char>(trail));
                if (unit >= 0x80 && unit != u'\uFFFD' && pairs_[unit] == 0)
                    pairs_[unit] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
    }

    std::uint16_t pair(char16_t unit) const { return pairs_[unit]; }

private:
    std::vector<std::uint16_t> pairs_;
};

const DoubleByteEncodeTable& doubleByteEncodeTable() {
    static const DoubleByteEncodeTable table;
    return table;
}

// The bytes of text made of ASCII and units the table holds, looked up
// without the converter (long Korean texts cost a third as much); false
// at the first other unit, which leaves the whole text to the converter.
bool encodeByTable(const QString& text, QByteArray& bytes) {
    const DoubleByteEncodeTable& table = doubleByteEncodeTable();
    bytes.resize(text.size() * 2);
    char* out = bytes.data();
    qsizetype written = 0;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit < 0x80) {
            out[written++] = static_cast<char>(unit);
            continue;
        }
        const std::uint16_t pair = table.pair(unit);
        if (pair == 0)
            return false;
        out[written++] = static_cast<char>(pair >> 8);
        out[written++] = static_cast<char>(pair & 0xFF);
    }
    bytes.truncate(written);
    return true;
}

Converter& encoder() {
    thread_local Converter c("CP949", "UTF-8");
    return c;
}

// ASCII is widened a block at a time: most fields are runs of it. The
// widening is written out for SSE2, which every x86-64 processor has: left
// to the compiler, a loop of eight byte-to-unit copies is gathered through
// the stack at -O3 and stalls on every block.
constexpr qsizetype kWideBlock = 16;
constexpr qsizetype kBlock = 8;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// How many of the eight bytes at p come before the first that is not
// ASCII; 8 when all are ASCII.
int asciiBytesOfBlock(const unsigned char* p) {
    std::uint64_t block = 0;
    std::memcpy(&block, p, sizeof block);
    const std::uint64_t high = block & kHighBits;
    // No high bit counts 64 zeros, which is 8 bytes.
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(high) / 8;
    else
        return std::countl_zero(high) / 8;
}

#if defined(__SSE2__)

// Copies the sixteen bytes at in, each as the unit of the same value, and
// tells how many come before the first that is not ASCII (16 when none).
int widenWideBlock(const unsigned char* in, char16_t* out) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    return high == 0 ? static_cast<int>(kWideBlock) : std::countr_zero(high);
}

// The same for eight bytes.
int widenBlock(const unsigned char* in, char16_t* out) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes)) & 0xFF;
    return high == 0 ? static_cast<int>(kBlock) : std::countr_zero(high);
}

#else

// Copies the eight bytes at in, each as the unit of the same value, and
// tells how many come before the first that is not ASCII (8 when none).
int widenBlock(const unsigned char* __restrict in, char16_t* __restrict out) {
    for (qsizetype k = 0; k < kBlock; ++k)
        out[k] = in[k];
    return asciiBytesOfBlock(in);
}

// The same for sixteen bytes.
int widenWideBlock(const unsigned char* in, char16_t* out) {
    const int first = widenBlock(in, out);
    return first < kBlock ? first
                          : static_cast<int>(kBlock) + widenBlock(in + kBlock, out + kBlock);
}

#endif

// The length of the run of ASCII bytes at the start of the size bytes at in.
qsizetype asciiPrefixLength(const unsigned char* in, qsizetype size) {
    qsizetype at = 0;
    for (; size - at >= kBlock; at += kBlock) {
        const int ascii = asciiBytesOfBlock(in + at);
        if (ascii < kBlock)
            return at + ascii;
    }
    while (at < size && in[at] < 0x80)
        ++at;
    return at;
}

bool isAscii(const QByteArray& bytes) {
    return asciiPrefixLength(reinterpret_cast<const unsigned char*>(bytes.constData()),
                             bytes.size()) == bytes.size();
}

// Widens the run of ASCII that starts at in[at] into out[written] onward,
// as far as the first byte that is not ASCII or the end; moves both on.
// Blocks are widened whole: the units past the run are written over by
// what follows, and since every byte gives at most one unit, a block at
// `written` never reaches past the text.
void widenAsciiRun(const unsigned char* in, qsizetype size, char16_t* out, qsizetype& at,
                   qsizetype& written) {
    for (;;) {
        const qsizetype left = size - at;
        int ascii = 0;
        int whole = 0;
        if (left >= kWideBlock) {
            ascii = widenWideBlock(in + at, out + written);
            whole = kWideBlock;
        } else if (left >= kBlock) {
            ascii = widenBlock(in + at, out + written);
            whole = kBlock;
        } else {
            while (at < size && in[at] < 0x80)
                out[written++] = in[at++];
            return;
        }
        at += ascii;
        written += ascii;
        if (ascii < whole)
            return;
    }
}

size_t utf8SequenceLength(const char* p, size_t left) {
    unsigned char b = static_cast<unsigned char>(*p);
    size_t len = b < 0x80           ? 1
                 : (b >> 5) == 0x6  ? 2
                 : (b >> 4) == 0xE  ? 3
                 : (b >> 3) == 0x1E ? 4
                                    : 1;
    return std::min(len, left);
}

}  // namespace

QByteArray Cp949Codec::encode(const QString& text) {
    QByteArray bytes;
    if (encodeByTable(text, bytes))
        return bytes;
    QByteArray utf8 = text.toUtf8();
    if (isAscii(utf8))
        return utf8;
    return encoder().convert(utf8, QByteArrayLiteral("?"), utf8SequenceLength);
}

QString Cp949Codec::decode(const QByteArray& bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size == 0)
        return QString::fromLatin1(bytes);
    const DoubleByteTable& table = doubleByteTable();
    // Every byte gives at most one unit, so the text never outgrows the
    // bytes; text made of ASCII alone fills it exactly.
    QString text(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype written = 0;
    for (qsizetype i = 0; i < size;) {
        if (in[i] < 0x80) {
            // A lone blank between Korean words is copied as it is.
            if (size - i >= 2 && in[i + 1] >= 0x80)
                out[written++] = in[i++];
            else
                widenAsciiRun(in, size, out, i, written);
            continue;
        }
        // Two characters at a time where both are double-byte ones, so the
        // two lookups need not wait for each other: Korean comes in runs.
        if (size - i >= 4 && in[i + 2] >= 0x80) {
            const char16_t first = table.unit(in[i], in[i + 1]);
            const char16_t second = table.unit(in[i + 2], in[i + 3]);
            if (first != 0 && second != 0) {
                out[written] = first;
                out[written + 1] = second;
                written += 2;
                i += 4;
                continue;
            }
        }
        // A byte that starts no character stands for itself as U+FFFD, and
        // reading goes on with the next byte, as the system converter does.
        const char16_t unit = i + 1 < size ? table.unit(in[i], in[i + 1]) : 0;
        out[written++] = unit != 0 ? unit : u'\uFFFD';
        i += unit != 0 ? 2 : 1;
    }
    text.truncate(written);
    return text;
}

qsizetype Cp949Codec::byteLength(const QString& text) {
    return encode(text).size();
}

QByteArray Cp949Codec::cutAtBytes(const QByteArray& bytes, qsizetype maxBytes) {
    if (maxBytes <= 0)
        return {};
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype unit =
            isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        if (i + unit > maxBytes)
            break;
        i += unit;
    }
    return bytes.left(i);
}

QString Cp949Codec::leftBytes(const QString& text, qsizetype maxBytes) {
    return decode(cutAtBytes(encode(text), maxBytes));
}

}  // namespace platform
