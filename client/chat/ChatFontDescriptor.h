#pragma once
// The character format a chat font descriptor asks for. The descriptor
// travels with every plain message and with every absence message: four
// "0"/"1" flags (bold, italic, strikeout, underline), a five-digit height,
// a ten-digit colour (0x00BBGGRR), a six-digit character set and the face
// name (the rest, cut to 31 bytes).
//
// The height field is in twips for plain messages; the side that answers
// with an absence message writes it in tenths of a point, so there twice
// the number is the height in twips (kAbsenceTwipsPerHeightUnit).
//
// A descriptor cut short still gives a format: missing flags are off,
// missing numbers 0 (no size is set then) and a missing face leaves the
// output's face. Pure functions; any thread.

#include <QString>
#include <QTextCharFormat>

namespace chat {

constexpr int kPlainTwipsPerHeightUnit = 1;
constexpr int kAbsenceTwipsPerHeightUnit = 2;

QTextCharFormat CharFormatFromDescriptor(const QString& descriptor, int twipsPerHeightUnit);
// The height in twips that the descriptor asks for.
int DescriptorHeightTwips(const QString& descriptor, int twipsPerHeightUnit);

}  // namespace chat
