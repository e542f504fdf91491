#pragma once
// The font and colour tables of one RTF text, with the text's code page and
// default font. Entries past the limits are ignored. Every change bumps a
// generation number, so whoever keeps formats built from the tables knows
// when to build them again.
// Lives for one read on the thread that owns the document.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/rtf/RtfLimits.h"

namespace platform::rtf {

class RtfTables {
public:
    explicit RtfTables(const RtfLimits& limits) : limits_(limits) {}

    // \ansicpgN and \deffN.
    void setAnsiCodePage(int codePage);
    void setDefaultFont(int font);
    int defaultFont() const { return defaultFont_; }

    // An entry of \fonttbl: \fN starts it, \fcharsetN sets its character set,
    // its name comes as bytes of that character set or as characters, and
    // ';' or the end of its group ends it.
    void beginFont(int index);
    bool fontOpen() const { return fontIndex_ >= 0; }
    void setFontCharset(int charset);
    void fontText(QByteArrayView bytes);
    void fontCharacter(QChar character);
    void endFont();

    // \colortbl: components, then ';' ends an entry; an entry without
    // components is the automatic colour.
    void beginColors();
    void setRed(int value);
    void setGreen(int value);
    void setBlue(int value);
    void colorText(QByteArrayView bytes);

    // The families a font shows with (its face first); empty when the font
    // is not in the table or has no name.
    QStringList families(int font) const;
    int codePage(int font) const;
    // The colour of a \cfN or \highlightN; nothing for the automatic colour.
    std::optional<QColor> color(int index) const;

    quint64 generation() const { return generation_; }

private:
    struct Font {
        int index = 0;
        QStringList families;
        int charset = 1;
    };

    void decodeFontBytes();
    // The entry of a font number, null when the table has none.
    const Font* fontEntry(int index) const;

    const RtfLimits& limits_;
    quint64 generation_ = 0;
    int ansiCodePage_ = 949;
    int defaultFont_ = 0;
    // By number: a text's table has a few fonts, read once and looked up
    // for every run.
    std::vector<Font> fonts_;
    int fontIndex_ = -1;
    int fontCharset_ = 1;
    QByteArray fontBytes_;
    QString fontFace_;
    QList<std::optional<QColor>> colors_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool colorGiven_ = false;
};

}  // namespace platform::rtf
