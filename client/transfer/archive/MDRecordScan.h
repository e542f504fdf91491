#pragma once
// Byte scanning shared by the item kinds' own record and list grammars:
// finding the next separator, reading a decimal size, decoding a stretch of
// code page 949, and the two failures the grammars raise. The failures are
// thrown inside a kind's parser only and caught by that parser.
// Stateless; thread-safe.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class MDRecordScan {
public:
    MDRecordScan() = delete;

    // What a parser throws; name is "InvalidDataException" or
    // "IndexOutOfRangeException".
    struct Failure {
        const char* name;
    };
    [[noreturn]] static void InvalidData();
    [[noreturn]] static void IndexOutOfRange();

    // The first position at or after from that holds one of the stop bytes,
    // or -1. Each stop is searched for only up to the nearest one found
    // before it, so the stop expected nearest goes first.
    static qsizetype FindAny(const QByteArray& text, qsizetype from, const char* stops);
    // The same, or the end of the text when none follows.
    static qsizetype FindAnyOrEnd(const QByteArray& text, qsizetype from, const char* stops);

    // A size as atol reads it: leading white space, an optional sign, then
    // the digits up to the first other byte; 0 without a digit. Raises
    // InvalidData for a negative size and for one past the range of a file
    // offset.
    static quint64 LeadingSize(const QByteArray& bytes);

    // A list entry's name up to the next LF, then its size up to the next of
    // sizeStops or the end; returns the position that ended the size. Raises
    // IndexOutOfRange when no LF follows the name.
    static qsizetype NameAndSize(const QByteArray& text, qsizetype from, const char* sizeStops,
                                 QString& name, quint64& size);

    static QString Decode(const QByteArray& text, qsizetype from, qsizetype to);
    // Decode without the leading and trailing single-byte white space
    // (blank, TAB, LF, VT, FF, CR).
    static QString DecodeTrimmed(const QByteArray& text, qsizetype from, qsizetype to);
};
