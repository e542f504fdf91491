#pragma once
// The character format of an absence message, read from the chat font
// descriptor that comes with it: four "0"/"1" flags (bold, italic,
// strikeout, underline), a five-digit height, a ten-digit colour
// (0x00BBGGRR), a six-digit character set and the face name. The answering
// side writes the height in tenths of a point, so twice the number is the
// height in twips.
//
// A descriptor cut short still gives a format: missing flags are off,
// missing numbers 0 and a missing face empty. A pure function; any thread.

#include <QString>
#include <QTextCharFormat>

class AbsenceMessageFormat {
public:
    AbsenceMessageFormat() = delete;

    static QTextCharFormat FromDescriptor(const QString& descriptor);
    // The height in twips that the descriptor asks for.
    static int HeightTwips(const QString& descriptor);
};
