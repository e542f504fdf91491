#pragma once
// Turns the 8-bit text of an RTF run into characters by its code page: 949
// (Korean, double-byte), 1252 (Western) or Latin-1 for anything else.
// Stateless; thread-safe.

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

// How many bytes at the end of `bytes` start a character that is not
// complete yet (0 or 1; only code page 949 has such characters).
int incompleteTail(const QByteArray& bytes, int codePage);

}  // namespace platform::rtf
