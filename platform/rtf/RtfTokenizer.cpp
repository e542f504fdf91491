#include "platform/rtf/RtfTokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/rtf/RtfCodePage.h"

namespace platform::rtf {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::array<signed char, 256> kHexDigits = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        table['a' + i] = static_cast<signed char>(10 + i);
        table['A' + i] = static_cast<signed char>(10 + i);
    }
    return table;
}();

int hexValue(char c) {
    return kHexDigits[static_cast<unsigned char>(c)];
}

// The byte of the \'hh escape whose quote is at `quote`; -1 when the
// escape is broken.
int escapedByte(const char* data, qsizetype size, qsizetype quote) {
    const int high = quote + 1 < size ? hexValue(data[quote + 1]) : -1;
    const int low = quote + 2 < size ? hexValue(data[quote + 2]) : -1;
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The byte of a whole \'hh escape whose backslash is at `at`; -1 when there
// is none there.
int wholeEscapeAt(const char* data, qsizetype size, qsizetype at) {
    if (size - at < 4 || data[at] != '\\' || data[at + 1] != '\'')
        return -1;
    const int high = hexValue(data[at + 2]);
    const int low = hexValue(data[at + 3]);
    return (high | low) < 0 ? -1 : high << 4 | low;
}

std::uint64_t eightBytes(const char* at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// The byte that two hexadecimal digits stand for, looked up by both at once
// as they lie in memory; -1 for any other two bytes.
constexpr std::size_t twoDigitIndex(unsigned char first, unsigned char second) {
    return std::endian::native == std::endian::little ? first | second << 8
                                                      : first << 8 | second;
}

constexpr std::array<std::int16_t, 65536> kHexPairs = [] {
    std::array<std::int16_t, 65536> table{};
    table.fill(-1);
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const int high = kHexDigits[std::size_t(first)];
            const int low = kHexDigits[std::size_t(second)];
            if (high >= 0 && low >= 0)
                table[twoDigitIndex(first, second)] = std::int16_t(high << 4 | low);
        }
    }
    return table;
}();

// The same for a first byte of a double-byte code: the byte times 256 when
// it is 0x80 or more, 0 for any other byte, and -1 for other bytes than two
// digits, so that a second byte's value can be or-ed in.
constexpr std::array<int, 65536> kHexLeadPairs = [] {
    std::array<int, 65536> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = kHexPairs[i] < 0 ? -1 : kHexPairs[i] >= 0x80 ? kHexPairs[i] << 8 : 0;
    return table;
}();

std::uint16_t twoDigitsAt(const char* at) {
    std::uint16_t digits;
    std::memcpy(&digits, at, sizeof digits);
    return digits;
}

int hexPairAt(const char* at) {
    return kHexPairs[twoDigitsAt(at)];
}

// Two \'hh escapes in a row, seen through eight bytes at once.
// Known when compiled, so that the loop reading a row holds them in
// registers rather than reading them again for every character.
constexpr std::uint64_t eightBytesOf(std::array<unsigned char, 8> bytes) {
    return std::bit_cast<std::uint64_t>(bytes);
}
constexpr std::uint64_t kTwoEscapesMask =
    eightBytesOf({0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0});
constexpr std::uint64_t kTwoEscapes = eightBytesOf({'\\', '\'', 0, 0, '\\', '\'', 0, 0});

// The double-byte code that the two \'hh escapes in the eight bytes at `at`
// stand for; -1 when they are no such escapes, or no code: it is one only
// when the first byte leads one and the second is one.
int koreanCodeIn(const char* at) {
    const int code = kHexLeadPairs[twoDigitsAt(at + 2)] | kHexPairs[twoDigitsAt(at + 6)];
    const bool escapes = (eightBytes(at) & kTwoEscapesMask) == kTwoEscapes;
    return escapes && unsigned(code - 0x8000) < 0x8000u ? code : -1;
}

// The buffer's data, with room for `room` units at least.
template <typename Buffer>
auto* roomIn(Buffer& buffer, qsizetype room) {
    if (buffer.size() < room)
        buffer.resize(room);
    return buffer.data();
}

// How much of the input from the quote the escape takes: a broken escape
// stands for nothing, and the digit that is there goes with it.
qsizetype escapeLength(int value, const char* data, qsizetype size, qsizetype quote) {
    if (value >= 0)
        return 3;
    return quote + 1 < size && hexValue(data[quote + 1]) >= 0 ? 2 : 1;
}

// Whether the byte occurs more than `count` times; it stops looking there.
bool holdsMoreThan(QByteArrayView input, char byte, int count) {
    const char* at = input.data();
    const char* const end = at + input.size();
    for (int found = 0; at < end; ++at) {
        at = static_cast<const char*>(std::memchr(at, byte, size_t(end - at)));
        if (at == nullptr)
            return false;
        if (++found > count)
            return true;
    }
    return false;
}

// The bytes that end a run of plain text.
constexpr std::array<bool, 256> kEndsText = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'{', '}', '\\', '\r', '\n', '\0'})
        table[c] = true;
    return table;
}();

}  // namespace

int hexDigitValue(char c) {
    return hexValue(c);
}

int hexPairValue(const char* at) {
    return hexPairAt(at);
}

bool RtfTokenizer::nestsWithin(QByteArrayView input, int limit) {
    const char* data = input.data();
    const qsizetype size = input.size();
    // A text with no more braces than the limit cannot nest deeper; most do
    // not have many, and finding one byte is much quicker than reading.
    if (!holdsMoreThan(input, '{', limit))
        return true;
    // Only braces and \bin matter, so they are searched for instead of
    // reading every byte. A brace or a backslash is escaped when an odd
    // number of backslashes comes right before it; \bin data is passed over.
    qsizetype dataEnd = 0;  // the end of the last \bin data
    const auto escaped = [&](qsizetype pos) {
        qsizetype backslashes = 0;
        while (pos - 1 - backslashes >= dataEnd && data[pos - 1 - backslashes] == '\\')
            ++backslashes;
        return backslashes % 2 == 1;
    };
    const auto find = [&](char c, qsizetype from) -> qsizetype {
        if (from >= size)
            return size;
        const void* found = std::memchr(data + from, c, size_t(size - from));
        return found ? static_cast<const char*>(found) - data : size;
    };
    const auto findBin = [&](qsizetype from) -> qsizetype {
        if (from >= size)
            return size;
        const void* found = memmem(data + from, size_t(size - from), "\\bin", 4);
        return found ? static_cast<const char*>(found) - data : size;
    };
    qsizetype open = find('{', 0);
    qsizetype close = find('}', 0);
    qsizetype bin = findBin(0);
    int depth = 0;
    for (;;) {
        const qsizetype next = std::min({open, close, bin});
        if (next >= size)
            return true;
        if (next == bin) {
            bin = findBin(next + 1);
            const bool word = !escaped(next) && next + 4 < size && !isLetter(data[next + 4]);
            if (!word)
                continue;
            RtfTokenizer tokenizer(input);
            tokenizer.pos_ = next + 1;
            Token binWord;
            tokenizer.controlWord(binWord);
            dataEnd = tokenizer.pos_;
            open = find('{', std::max(open, dataEnd));
            close = find('}', std::max(close, dataEnd));
            bin = findBin(std::max(bin, dataEnd));
        } else if (next == open) {
            open = find('{', next + 1);
            if (!escaped(next) && ++depth > limit)
                return false;
        } else {
            close = find('}', next + 1);
            if (!escaped(next) && --depth == 0)
                return true;
        }
    }
}

Token RtfTokenizer::next(bool joinText, bool koreanText) {
    Token token;
    read(token, joinText, koreanText);
    return token;
}

void RtfTokenizer::read(Token& token, bool joinText, bool koreanText) {
    const char* data = input_.data();
    const qsizetype size = input_.size();
    while (pos_ < size) {
        const char c = data[pos_];
        if (joinText && startsJoinedText()) {
            joinedText(token, koreanText);
            if (!token.text.isEmpty() || !token.bytes.isEmpty())
                return;
            token = Token{};
            continue;
        }
        if (c == '{') {
            ++pos_;
            token.kind = TokenKind::GroupOpen;
            return;
        }
        if (c == '}') {
            ++pos_;
            token.kind = TokenKind::GroupClose;
            return;
        }
        if (c == '\\') {
            ++pos_;
            controlAfterBackslash(token);
            // Broken escapes stand for nothing; a row of them is passed
            // here, never by a call for each.
            if (token.kind == TokenKind::HexBytes && token.bytes.isEmpty()) {
                token = Token{};
                continue;
            }
            return;
        }
        if (c == '\r' || c == '\n' || c == '\0') {
            ++pos_;
            continue;
        }
        const qsizetype start = pos_;
        // A local: the member would be written back before every byte read,
        // which might be it.
        qsizetype end = start;
        while (end < size && !kEndsText[static_cast<unsigned char>(data[end])])
            ++end;
        pos_ = end;
        token.kind = TokenKind::Text;
        token.bytes = input_.sliced(start, end - start);
        return;
    }
    token.kind = TokenKind::End;
}

void RtfTokenizer::controlAfterBackslash(Token& token) {
    const qsizetype size = input_.size();
    if (pos_ >= size) {
        token.kind = TokenKind::End;
        return;
    }
    const char c = input_[pos_];
    if (isLetter(c))
        return controlWord(token);
    if (c == '\'')
        return hexBytes(token);
    ++pos_;
    token.kind = TokenKind::ControlSymbol;
    token.symbol = c;
}

// Reads \'hh escapes as long as they follow each other (Korean text is
// written as long rows of them); the position is at the quote.
void RtfTokenizer::hexBytes(Token& token) {
    const char* data = input_.data();
    const qsizetype size = input_.size();
    // Each escape takes four bytes of input; a longer row goes on in the
    // next token.
    constexpr qsizetype kMaxRow = 4096;
    qsizetype pos = pos_;  // a local, which the writes below cannot alias
    const qsizetype room = std::min<qsizetype>((size - pos) / 3 + 1, kMaxRow);
    if (escaped_.size() < room)
        escaped_.resize(room);
    char* out = escaped_.data();
    qsizetype count = 0;
    while (count < room) {
        const int value = escapedByte(data, size, pos);
        pos += escapeLength(value, data, size, pos);
        if (value < 0)
            break;
        out[count++] = char(value);
        if (pos + 1 >= size || data[pos] != '\\' || data[pos + 1] != '\'')
            break;
        ++pos;
    }
    pos_ = pos;
    token.kind = TokenKind::HexBytes;
    token.bytes = QByteArrayView(out, count);
}

qsizetype RtfTokenizer::joinedRowRoom() const {
    // A longer row goes on in the next token.
    constexpr qsizetype kMaxRow = 64 * 1024;
    return std::min<qsizetype>(input_.size() - pos_, kMaxRow);
}

bool RtfTokenizer::startsJoinedText() const {
    const char* data = input_.data();
    const qsizetype size = input_.size();
    if (pos_ >= size)
        return false;
    const char c = data[pos_];
    return !kEndsText[static_cast<unsigned char>(c)] ||
           (c == '\\' && pos_ + 1 < size && data[pos_ + 1] == '\'');
}

void RtfTokenizer::joinedText(Token& token, bool koreanText) {
    token.kind = TokenKind::Text;
    if (koreanText)
        token.text = koreanCharacters();
    if (startsJoinedText())
        token.bytes = joinedBytes();
}

// The characters of plain text and \'hh escapes read as code page 949, as
// long as they follow each other and are ASCII or whole double-byte codes
// the kept table holds; the position is at the first. Line ends stand for
// nothing, as they do among the bytes. Decoding here saves Korean text a
// row of bytes and a second pass over it.
QStringView RtfTokenizer::koreanCharacters() {
    KoreanPairs& pairs = KoreanPairs::ofThisThread();
    const char* data = input_.data();
    const qsizetype size = input_.size();
    qsizetype pos = pos_;  // a local, which the writes below cannot alias
    // Every character takes a byte at least.
    const qsizetype room = joinedRowRoom();
    auto* out = reinterpret_cast<char16_t*>(roomIn(characters_, room));
    qsizetype count = 0;
    while (pos < size && count < room) {
        // Korean text is rows of double-byte codes, two escapes each, with a
        // blank or a sign between its words. Both are read in one loop that
        // picks its step without a branch: which comes next follows no
        // pattern the processor could learn, and every wrong guess costs.
        while (size - pos >= 8 && count < room) {
            const char* const at = data + pos;
            const auto c = static_cast<unsigned char>(*at);
            const int code = koreanCodeIn(at);
            const char16_t kept = pairs.kept(unsigned(code));
            const bool pair = (code >= 0) & (kept != 0) & (kept != KoreanPairs::kNotACharacter);
            const bool plain = (c < 0x80) & !kEndsText[c];
            if (!(pair | plain))
                break;
            out[count++] = pair ? kept : char16_t(c);
            pos += pair ? 8 : 1;
        }
        if (pos >= size || count >= room)
            break;
        // Then what that loop leaves: a code not read before, an escaped
        // ASCII byte, a line end, plain text in the last bytes.
        const auto c = static_cast<unsigned char>(data[pos]);
        const int escaped = wholeEscapeAt(data, size, pos);
        const int code = size - pos >= 8 ? koreanCodeIn(data + pos) : -1;
        if (c < 0x80 && !kEndsText[c]) {
            out[count++] = c;
            ++pos;
        } else if (code >= 0) {
            const char16_t character = pairs.character(unsigned(code));
            if (character == KoreanPairs::kNotACharacter)
                break;
            out[count++] = character;
            pos += 8;
        } else if (escaped >= 0 && escaped < 0x80) {
            out[count++] = char16_t(escaped);
            pos += 4;
        } else if (c == '\r' || c == '\n' || c == '\0') {
            ++pos;
        } else {
            break;
        }
    }
    pos_ = pos;
    return QStringView(out, count);
}

// Plain text and \'hh escapes, as long as they follow each other, into one
// row of bytes; the position is at the first. Line ends, and broken escapes
// with their digit, stand for nothing, as they do apart.
QByteArrayView RtfTokenizer::joinedBytes() {
    const char* data = input_.data();
    const qsizetype size = input_.size();
    qsizetype pos = pos_;  // a local, which the writes below cannot alias
    const qsizetype room = joinedRowRoom();
    char* out = roomIn(escaped_, room);
    qsizetype count = 0;
    while (pos < size && count < room) {
        // Whole escapes first, a row at a time: Korean text is long rows of
        // them, and a loop of its own keeps them apart from the plain bytes.
        const qsizetype rowEnd = pos + 4 * std::min(room - count, (size - pos) / 4);
        while (pos < rowEnd && data[pos] == '\\' && data[pos + 1] == '\'') {
            const int high = hexValue(data[pos + 2]);
            const int low = hexValue(data[pos + 3]);
            if ((high | low) < 0)
                break;
            out[count++] = char(high << 4 | low);
            pos += 4;
        }
        if (pos >= size || count >= room)
            break;
        const char c = data[pos];
        if (!kEndsText[static_cast<unsigned char>(c)]) {
            out[count++] = c;
            ++pos;
        } else if (c == '\r' || c == '\n' || c == '\0') {
            ++pos;
        } else if (c == '\\' && pos + 1 < size && data[pos + 1] == '\'') {
            const int value = escapedByte(data, size, pos + 1);
            pos += 1 + escapeLength(value, data, size, pos + 1);
            if (value >= 0)
                out[count++] = char(value);
        } else {
            break;
        }
    }
    pos_ = pos;
    return QByteArrayView(out, count);
}

void RtfTokenizer::controlWord(Token& token) {
    const char* data = input_.data();
    const qsizetype size = input_.size();
    qsizetype pos = pos_;  // a local, as in the text loop of read()
    const qsizetype start = pos;
    while (pos < size && isLetter(data[pos]))
        ++pos;
    token.kind = TokenKind::ControlWord;
    token.name = input_.sliced(start, std::min<qsizetype>(pos - start, kMaxWordLength));

    bool negative = false;
    if (pos + 1 < size && data[pos] == '-' && isDigit(data[pos + 1])) {
        negative = true;
        ++pos;
    }
    if (pos < size && isDigit(data[pos])) {
        token.hasParameter = true;
        qint64 value = 0;
        int digits = 0;
        while (pos < size && isDigit(data[pos])) {
            if (digits < kMaxParameterDigits)
                value = value * 10 + (data[pos] - '0');
            ++digits;
            ++pos;
        }
        if (negative)
            value = -value;
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max());
        token.parameter = int(value);
    }
    if (pos < size && data[pos] == ' ')
        ++pos;

    if (wordIs(token, "bin")) {
        const qsizetype length =
            token.hasParameter ? std::clamp<qsizetype>(token.parameter, 0, size - pos) : 0;
        token = Token{};
        token.kind = TokenKind::Binary;
        token.bytes = input_.sliced(pos, length);
        pos += length;
    }
    pos_ = pos;
}

}  // namespace platform::rtf
