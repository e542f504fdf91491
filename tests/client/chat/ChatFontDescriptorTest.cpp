#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

#include "client/chat/ChatFontDescriptor.h"

namespace {

using chat::CharFormatFromDescriptor;
using chat::DescriptorHeightTwips;
using chat::kAbsenceTwipsPerHeightUnit;
using chat::kPlainTwipsPerHeightUnit;

TEST(ChatFontDescriptor, ReadsFlagsHeightColourAndFace) {
    // Bold and underline; height field 180; blue 0x00FF0000.
    const QString descriptor = QStringLiteral("1001001800016711680000129굴림");
    const struct {
        int twipsPerUnit;
        double points;
    } cases[] = {{kPlainTwipsPerHeightUnit, 9.0}, {kAbsenceTwipsPerHeightUnit, 18.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twipsPerUnit);
        const QTextCharFormat format = CharFormatFromDescriptor(descriptor, c.twipsPerUnit);
        EXPECT_EQ(format.fontWeight(), QFont::Bold);
        EXPECT_FALSE(format.fontItalic());
        EXPECT_FALSE(format.fontStrikeOut());
        EXPECT_TRUE(format.fontUnderline());
        EXPECT_DOUBLE_EQ(format.fontPointSize(), c.points);
        EXPECT_EQ(format.foreground().color(), QColor(0, 0, 255));
        // The face first, then the installed Korean faces that stand in for it.
        EXPECT_EQ(format.fontFamilies().toStringList().value(0), QStringLiteral("굴림"));
    }
}

TEST(ChatFontDescriptor, EachFlagSwitchesItsOwnEffect) {
    const struct {
        const char* flags;
        bool bold, italic, strikeOut, underline;
    } cases[] = {{"0000", false, false, false, false}, {"1000", true, false, false, false},
                 {"0100", false, true, false, false},  {"0010", false, false, true, false},
                 {"0001", false, false, false, true},  {"2111", false, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const QTextCharFormat format = CharFormatFromDescriptor(
            QString::fromLatin1(c.flags) + QStringLiteral("000900000000255000129Arial"),
            kPlainTwipsPerHeightUnit);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_EQ(format.fontStrikeOut(), c.strikeOut);
        EXPECT_EQ(format.fontUnderline(), c.underline);
        EXPECT_EQ(format.foreground().color(), QColor(255, 0, 0));
    }
}

TEST(ChatFontDescriptor, ShortDescriptorsCountMissingPartsAsOffZeroAndEmpty) {
    const struct {
        const char* descriptor;
        bool bold;
        int absenceHeightTwips;
        QColor color;
    } cases[] = {
        {"", false, 0, QColor(0, 0, 0)},
        {"1", true, 0, QColor(0, 0, 0)},
        {"000001", false, 2, QColor(0, 0, 0)},
        {"0000001200000", false, 240, QColor(0, 0, 0)},
        {"0000001200000000255", false, 240, QColor(255, 0, 0)},
        // Digits up to the first other character, as the C library reads them.
        {"000000120x000000255", false, 240, QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        const QString descriptor = QString::fromLatin1(c.descriptor);
        const QTextCharFormat format =
            CharFormatFromDescriptor(descriptor, kAbsenceTwipsPerHeightUnit);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(DescriptorHeightTwips(descriptor, kAbsenceTwipsPerHeightUnit),
                  c.absenceHeightTwips);
        EXPECT_EQ(format.foreground().color(), c.color);
        // No face: the text keeps the output's.
        EXPECT_FALSE(format.hasProperty(QTextFormat::FontFamilies));
        // No size is better than a size no font can take.
        if (c.absenceHeightTwips == 0)
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
        else
            EXPECT_DOUBLE_EQ(format.fontPointSize(), c.absenceHeightTwips / 20.0);
    }
}

TEST(ChatFontDescriptor, FaceIsCutToThirtyOneBytes) {
    // Sixteen two-byte characters are 32 bytes: the last one does not fit.
    const QString face = QString(16, u'가');
    const QTextCharFormat format = CharFormatFromDescriptor(
        QStringLiteral("0000001800000000000000129") + face, kPlainTwipsPerHeightUnit);
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), QString(15, u'가'));
}

}  // namespace
