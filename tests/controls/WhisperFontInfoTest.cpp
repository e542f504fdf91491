#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "controls/WhisperFontInfo.h"
#include "platform/Cp949Codec.h"

using platform::Cp949Codec;

namespace {

class WhisperFontInfoTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("Messenger.Config")); }

    // A settings file whose font section holds exactly these lines.
    void storeSection(const QByteArray& lines) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[WhisperFontInfo]\r\n" + lines);
    }

    QByteArray stored() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    WhisperFontValues read() const { return WhisperFontInfo(path()).Read(); }

    QTemporaryDir dir_;
};

TEST_F(WhisperFontInfoTest, AMissingFileOrSectionGivesTheDefaults) {
    const WhisperFontValues expected{
        QStringLiteral("굴림"), 90, 0, false, false, false, false, 129};
    EXPECT_EQ(read(), expected);

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Other]\r\nFONT_SIZE=120\r\nFONT_BOLD=1\r\n");
    file.close();
    EXPECT_EQ(read(), expected);
}

TEST_F(WhisperFontInfoTest, SizesOutsideTheRangeOrWithoutDigitsFallBackTo90) {
    struct Case {
        const char* stored;  // nullptr: no such key
        int expected;
    };
    const Case cases[] = {
        {"721", 90},   {"79", 90},     {"720", 720}, {"80", 80}, {"abc", 90},         {"", 90},
        {nullptr, 90}, {"120pt", 120}, {"-100", 90}, {"0", 90},  {"99999999999", 90},
    };
    for (const Case& c : cases) {
        storeSection(c.stored ? QByteArray("FONT_SIZE=") + c.stored + "\r\n" : QByteArray());
        EXPECT_EQ(read().size, c.expected) << (c.stored ? c.stored : "(missing)");
    }
}

TEST_F(WhisperFontInfoTest, OnlyTheTextOneTurnsAnEffectOn) {
    struct Case {
        const char* stored;
        bool expected;
    };
    const Case cases[] = {
        {"1", true},   {"0", false}, {"True", false}, {"true", false},
        {"01", false}, {"2", false}, {"1.0", false},  {"", false},
    };
    for (const char* key : {"FONT_STRIKE", "FONT_UNDERLINE", "FONT_BOLD", "FONT_ITALIC"}) {
        for (const Case& c : cases) {
            storeSection(QByteArray(key) + "=" + c.stored + "\r\n");
            const WhisperFontValues values = read();
            const bool on[] = {values.strikeOut, values.underline, values.bold, values.italic};
            const int which = key == QByteArray("FONT_STRIKE")      ? 0
                              : key == QByteArray("FONT_UNDERLINE") ? 1
                              : key == QByteArray("FONT_BOLD")      ? 2
                                                                    : 3;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(on[i], i == which && c.expected) << key << "=" << c.stored;
            }
        }
    }
}

TEST_F(WhisperFontInfoTest, FaceColourAndCharsetReadWithTheirDefaults) {
    struct Case {
        QByteArray lines;
        QString face;
        quint32 color;
        quint8 charSet;
    };
    const Case cases[] = {
        {"FONT_FACE=\r\n", QStringLiteral("굴림"), 0, 129},
        {"FONT_FACE=" + Cp949Codec::encode(QStringLiteral("돋움")) + "\r\n", QStringLiteral("돋움"),
         0, 129},
        {"FONT_COLOR=255\r\n", QStringLiteral("굴림"), 255, 129},
        {"FONT_COLOR=16711680\r\n", QStringLiteral("굴림"), 0xFF0000, 129},
        {"FONT_COLOR=blue\r\n", QStringLiteral("굴림"), 0, 129},
        {"FONT_COLOR=\r\n", QStringLiteral("굴림"), 0, 129},
        {"FONT_CHARSET=0\r\n", QStringLiteral("굴림"), 0, 0},
        {"FONT_CHARSET=\r\n", QStringLiteral("굴림"), 0, 129},
    };
    for (const Case& c : cases) {
        storeSection(c.lines);
        const WhisperFontValues values = read();
        EXPECT_EQ(values.face, c.face) << c.lines.constData();
        EXPECT_EQ(values.color, c.color) << c.lines.constData();
        EXPECT_EQ(values.charSet, c.charSet) << c.lines.constData();
    }
}

TEST_F(WhisperFontInfoTest, WritesTheEightKeysInOrderAndReadsThemBack) {
    const WhisperFontValues values{QStringLiteral("돋움"), 120, 255, true, false, true, false, 129};
    WhisperFontInfo(path()).Write(values);

    const QByteArray expected =
        "[WhisperFontInfo]\r\nFONT_FACE=" + Cp949Codec::encode(QStringLiteral("돋움")) +
        "\r\nFONT_SIZE=120\r\nFONT_COLOR=255\r\nFONT_STRIKE=1\r\n"
        "FONT_UNDERLINE=0\r\nFONT_BOLD=1\r\nFONT_ITALIC=0\r\n"
        "FONT_CHARSET=129\r\n";
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(read(), values);
}

TEST_F(WhisperFontInfoTest, TheMirrorTakesHeightAndWidthFromTheSizeInTenths) {
    struct Case {
        int size;
        int expected;
    };
    for (const Case& c : {Case{90, 12}, Case{120, 16}, Case{80, 10}, Case{100, 13}}) {
        WhisperFontValues values;
        values.size = c.size;
        const SkinLogFont mirror = WhisperFontInfo::MirrorFor(values);
        EXPECT_EQ(mirror.lfHeight, c.expected) << c.size;
        EXPECT_EQ(mirror.lfWidth, c.expected) << c.size;
    }
    WhisperFontValues effects;
    effects.bold = true;
    effects.underline = true;
    const SkinLogFont mirror = WhisperFontInfo::MirrorFor(effects);
    EXPECT_EQ(mirror.lfWeight, 700);
    EXPECT_EQ(mirror.lfUnderline, 1);
    EXPECT_EQ(mirror.lfItalic, 0);
    EXPECT_EQ(mirror.lfStrikeOut, 0);
    EXPECT_EQ(WhisperFontInfo::MirrorFor(WhisperFontValues{}).lfWeight, 400);
}

TEST(FontDescriptorTest, TheDefaultFontIsThe29ByteText) {
    const QString descriptor = WhisperFontInfo::Descriptor(
        WhisperFontInfo::MirrorFor(WhisperFontValues{}), DefaultCharFormatFields{});
    const QByteArray bytes = Cp949Codec::encode(descriptor);
    EXPECT_EQ(bytes, "0000001800000000000000129" + Cp949Codec::encode(QStringLiteral("굴림")));
    EXPECT_EQ(bytes.size(), 29);
}

TEST(FontDescriptorTest, EachFieldHasItsPlaceAndWidth) {
    struct Case {
        bool bold, italic, strikeOut, underline;
        DefaultCharFormatFields format;
        QString expected;
    };
    const Case cases[] = {
        // Bold, underlined, 12 points, pure red.
        {true,
         false,
         false,
         true,
         {240, 0x0000FF, 129, QStringLiteral("굴림")},
         QStringLiteral("10010024000000002550001"
                        "29굴림")},
        {false,
         true,
         true,
         false,
         {180, 0x00FFFFFF, 0, QStringLiteral("Arial")},
         QStringLiteral("01100018000167772150000"
                        "00Arial")},
        {true,
         true,
         true,
         true,
         {1440, 4294967295u, 255, QString()},
         QStringLiteral("11110144042949672950002"
                        "55")},
    };
    for (const Case& c : cases) {
        WhisperFontValues values;
        values.bold = c.bold;
        values.italic = c.italic;
        values.strikeOut = c.strikeOut;
        values.underline = c.underline;
        EXPECT_EQ(WhisperFontInfo::Descriptor(WhisperFontInfo::MirrorFor(values), c.format),
                  c.expected);
    }
}

TEST(FontDescriptorTest, AFormatFaceKeepsAt31Bytes) {
    const QString longFace = QString(20, QChar(u'굴'));
    const QString face = WhisperFontInfo::FormatFace(longFace);
    EXPECT_EQ(face, QString(15, QChar(u'굴')));
    EXPECT_EQ(WhisperFontInfo::FormatFace(QStringLiteral("굴림")), QStringLiteral("굴림"));
}

}  // namespace
