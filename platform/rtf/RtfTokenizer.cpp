#include "platform/rtf/RtfTokenizer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::rtf {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

Token tokenOf(TokenKind kind) {
    Token token;
    token.kind = kind;
    return token;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool wordIs(const Token& token, const char* name) {
    const auto length = qsizetype(std::strlen(name));
    return token.name.size() == length && std::memcmp(token.name.data(), name, length) == 0;
}

Token RtfTokenizer::next() {
    const char* data = input_.data();
    const qsizetype size = input_.size();
    while (pos_ < size) {
        const char c = data[pos_];
        if (c == '{') {
            ++pos_;
            return tokenOf(TokenKind::GroupOpen);
        }
        if (c == '}') {
            ++pos_;
            return tokenOf(TokenKind::GroupClose);
        }
        if (c == '\\') {
            ++pos_;
            return controlAfterBackslash();
        }
        if (c == '\r' || c == '\n' || c == '\0') {
            ++pos_;
            continue;
        }
        const qsizetype start = pos_;
        while (pos_ < size) {
            const char t = data[pos_];
            if (t == '{' || t == '}' || t == '\\' || t == '\r' || t == '\n' || t == '\0')
                break;
            ++pos_;
        }
        Token token = tokenOf(TokenKind::Text);
        token.bytes = input_.sliced(start, pos_ - start);
        return token;
    }
    return tokenOf(TokenKind::End);
}

Token RtfTokenizer::controlAfterBackslash() {
    const qsizetype size = input_.size();
    if (pos_ >= size)
        return tokenOf(TokenKind::End);
    const char c = input_[pos_];
    if (isLetter(c))
        return controlWord();
    if (c == '\'')
        return hexBytes();
    ++pos_;
    Token token = tokenOf(TokenKind::ControlSymbol);
    token.symbol = c;
    return token;
}

// Reads \'hh escapes as long as they follow each other (Korean text is
// written as long rows of them); the position is at the quote.
Token RtfTokenizer::hexBytes() {
    const char* data = input_.data();
    const qsizetype size = input_.size();
    escaped_.clear();
    for (;;) {
        const int high = pos_ + 1 < size ? hexValue(data[pos_ + 1]) : -1;
        const int low = pos_ + 2 < size ? hexValue(data[pos_ + 2]) : -1;
        if (high < 0 || low < 0) {
            // A broken escape stands for nothing; the digit that is there
            // goes with it.
            pos_ += high >= 0 ? 2 : 1;
            break;
        }
        escaped_.append(char(high * 16 + low));
        pos_ += 3;
        if (pos_ + 1 >= size || data[pos_] != '\\' || data[pos_ + 1] != '\'')
            break;
        ++pos_;
    }
    if (escaped_.isEmpty())
        return next();
    Token token = tokenOf(TokenKind::HexBytes);
    token.bytes = escaped_;
    return token;
}

Token RtfTokenizer::controlWord() {
    const char* data = input_.data();
    const qsizetype size = input_.size();
    const qsizetype start = pos_;
    while (pos_ < size && isLetter(data[pos_]))
        ++pos_;
    Token token = tokenOf(TokenKind::ControlWord);
    token.name = input_.sliced(start, std::min<qsizetype>(pos_ - start, kMaxWordLength));

    bool negative = false;
    if (pos_ + 1 < size && data[pos_] == '-' && isDigit(data[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < size && isDigit(data[pos_])) {
        token.hasParameter = true;
        qint64 value = 0;
        int digits = 0;
        while (pos_ < size && isDigit(data[pos_])) {
            if (digits < kMaxParameterDigits)
                value = value * 10 + (data[pos_] - '0');
            ++digits;
            ++pos_;
        }
        if (negative)
            value = -value;
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max());
        token.parameter = int(value);
    }
    if (pos_ < size && data[pos_] == ' ')
        ++pos_;

    if (wordIs(token, "bin")) {
        const qsizetype length =
            token.hasParameter ? std::clamp<qsizetype>(token.parameter, 0, size - pos_) : 0;
        Token binary = tokenOf(TokenKind::Binary);
        binary.bytes = input_.sliced(pos_, length);
        pos_ += length;
        return binary;
    }
    return token;
}

}  // namespace platform::rtf
