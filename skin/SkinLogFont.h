#pragma once
// A font as skin files describe it: the fields of a Windows logical font,
// with the defaults that every skin font starts from. The face name keeps at
// most kMaxFaceNameBytes bytes in code page 949.

#include <QFont>
#include <QString>
#include <QtGlobal>

struct SkinLogFont {
    static constexpr qsizetype kMaxFaceNameBytes = 31;

    qint32 lfHeight = 12;
    qint32 lfWidth = 6;
    qint32 lfEscapement = 0;
    qint32 lfOrientation = 0;
    qint32 lfWeight = 400;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 1;
    quint8 lfOutPrecision = 2;
    quint8 lfClipPrecision = 1;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    QString lfFaceName = QStringLiteral("돋음");

    // Sets the face name, cut to kMaxFaceNameBytes encoded bytes.
    void SetFaceName(const QString& faceName);

    // The one place where a skin font becomes a Qt font. The Windows faces
    // that skins name are shown through the Korean faces installed here;
    // the height is the character height in pixels, whatever its sign.
    QFont ToQFont() const;

    friend bool operator==(const SkinLogFont&, const SkinLogFont&) = default;
};
