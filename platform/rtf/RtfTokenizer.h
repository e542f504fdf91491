#pragma once
// Splits RTF bytes into groups, control words, control symbols, \'hh bytes,
// plain text and \bin data. Works on a view of the caller's bytes and copies
// nothing; every count that the text controls is bounded by the input.
// Not thread-safe; one tokenizer per read.

#include <cstring>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform::rtf {

enum class TokenKind {
    End,
    GroupOpen,
    GroupClose,
    ControlWord,    // name, hasParameter, parameter
    ControlSymbol,  // symbol
    HexBytes,       // bytes: one or more \'hh in a row, decoded
    Text,           // bytes: a run of plain text without line ends (text: see next)
    Binary,         // bytes: the data after \binN
};

struct Token {
    TokenKind kind = TokenKind::End;
    QByteArrayView name;  // the control word's letters (at most kMaxWordLength)
    bool hasParameter = false;
    int parameter = 0;
    char symbol = 0;
    QByteArrayView bytes;
    QStringView text;  // characters decoded ahead of `bytes`
};

class RtfTokenizer {
public:
    static constexpr int kMaxWordLength = 32;
    static constexpr int kMaxParameterDigits = 10;

    explicit RtfTokenizer(QByteArrayView input) : input_(input) {}

    // True when the input's groups nest no deeper than `limit`, counted
    // without decoding anything; \bin data and escaped braces do not count,
    // nor does anything after the outermost group.
    static bool nestsWithin(QByteArrayView input, int limit);

    // The bytes of a token stay valid until the next call. With
    // `joinText`, plain text and \'hh escapes that follow each other come
    // as one Text token, decoded, line ends left out: for a destination
    // that takes both alike. With `koreanText` as well, the token's text
    // starts as characters of code page 949 in `text`, read straight from
    // the escapes: ASCII and whole double-byte codes, up to the first byte
    // that is neither (a broken or incomplete code, a lone lead byte), from
    // which on the rest comes in `bytes`.
    Token next(bool joinText = false, bool koreanText = false);
    qsizetype position() const { return pos_; }

private:
    // Each reads into the one token that next() returns: a token copied from
    // one made of many small writes just before is read back whole, which
    // the processor cannot take from its pending writes and waits for.
    void read(Token& token, bool joinText, bool koreanText);
    void controlWord(Token& token);
    void controlAfterBackslash(Token& token);

    void hexBytes(Token& token);
    // How much a row of joined text from the position may hold.
    qsizetype joinedRowRoom() const;
    // Whether plain text or a \'hh escape is at the position.
    bool startsJoinedText() const;
    void joinedText(Token& token, bool koreanText);
    QStringView koreanCharacters();
    QByteArrayView joinedBytes();

    QByteArrayView input_;
    qsizetype pos_ = 0;
    QByteArray escaped_;
    QString characters_;
};

inline bool wordIs(const Token& token, QByteArrayView name) {
    return token.name.size() == name.size() &&
           std::memcmp(token.name.data(), name.data(), size_t(name.size())) == 0;
}

// The value of a hexadecimal digit; -1 for any other byte.
int hexDigitValue(char c);

// The byte that the two hexadecimal digits at `at` stand for; -1 when
// either is no digit.
int hexPairValue(const char* at);

}  // namespace platform::rtf
