#pragma once
// Turns the 8-bit text of an RTF run into characters by its code page: 949
// (Korean, double-byte), 1252 (Western) or Latin-1 for anything else.
// Stateless; thread-safe.

#include <array>

#include <QByteArray>
#include <QString>

namespace platform::rtf {

constexpr int kCodePageKorean = 949;
constexpr int kCodePageWestern = 1252;
constexpr int kCodePageLatin1 = 28591;
constexpr int kCharsetAnsi = 0;
constexpr int kCharsetDefault = 1;
constexpr int kCharsetSymbol = 2;
constexpr int kCharsetHangul = 129;

// The code page of a font's \fcharset; ANSI and default fonts use the
// text's \ansicpg.
int codePageForCharset(int charset, int ansiCodePage);

// A code page the reader can decode (949, 1252 or Latin-1) for \ansicpgN.
int supportedCodePage(int codePage);

QString decodeCodePage(const QByteArray& bytes, int codePage);

// The characters of code page 949's double-byte codes, asked of the codec
// once per code and kept for the thread, so that a reader can decode Korean
// text as it goes.
class KoreanPairs {
public:
    // A lead byte that starts no code, or a code that is not one character,
    // gives this (U+FFFF itself is never decoded).
    static constexpr char16_t kNotACharacter = 0xFFFF;

    static KoreanPairs& ofThisThread();

    char16_t character(unsigned char lead, unsigned char trail) {
        return character(unsigned(lead) << 8 | trail);
    }
    // The same for the code lead * 256 + trail.
    char16_t character(unsigned code) {
        const char16_t kept = table_[code & 0xFFFF];
        return kept != 0 ? kept : ask((code >> 8) & 0xFF, code & 0xFF);
    }
    // The character kept for the code; 0 when it was not asked for yet.
    char16_t kept(unsigned code) const { return table_[code & 0xFFFF]; }

private:
    char16_t ask(unsigned char lead, unsigned char trail);

    // 0: not asked yet.
    std::array<char16_t, 65536> table_{};
};

// How many bytes at the end of `bytes` start a character that is not
// complete yet (0 or 1; only code page 949 has such characters).
int incompleteTail(const QByteArray& bytes, int codePage);

}  // namespace platform::rtf
