#pragma once
// The chat input's font as the settings file keeps it (section
// "WhisperFontInfo") and as it travels with every plain-text chat message
// (the font descriptor). No widgets: the rich edit applies what this reads.
// A value object; user-interface thread only, like the settings it reads.

#include <QString>
#include <QtGlobal>

#include "skin/SkinLogFont.h"

// One input font: size in tenths of a point, colour as 0x00BBGGRR.
struct WhisperFontValues {
    QString face = QStringLiteral("굴림");
    int size = 90;
    quint32 color = 0;
    bool strikeOut = false;
    bool underline = false;
    bool bold = false;
    bool italic = false;
    quint8 charSet = 129;

    friend bool operator==(const WhisperFontValues&, const WhisperFontValues&) = default;
};

// What the descriptor carries besides the mirror's four effects: the
// default character format's height, colour, character set and face.
struct DefaultCharFormatFields {
    int heightTwips = 180;
    quint32 color = 0;
    int charSet = 129;
    QString face = QStringLiteral("굴림");
};

class WhisperFontInfo {
public:
    static constexpr const char* kSection = "WhisperFontInfo";
    static constexpr int kMinSize = 80;
    static constexpr int kMaxSize = 720;

    explicit WhisperFontInfo(QString configFilePath);

    // The stored font with every missing or unusable value replaced by its
    // default.
    WhisperFontValues Read() const;
    // Writes the eight keys, face first, charset last.
    void Write(const WhisperFontValues& values) const;

    // The face as a character format holds it: at most 31 bytes.
    static QString FormatFace(const QString& face);
    // The logical font the edit mirrors: height and width in pixels at 96 dpi.
    static SkinLogFont MirrorFor(const WhisperFontValues& values);
    // Flags bold, italic, strikeout, underline from the mirror, then the
    // height "%05d", colour "%010lu", charset "%06d" and the face.
    static QString Descriptor(const SkinLogFont& mirror, const DefaultCharFormatFields& format);

private:
    QString configFilePath_;
};
