#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

#include "client/chat/AbsenceMessageFormat.h"

namespace {

TEST(AbsenceMessageFormat, ReadsFlagsDoubledHeightColourAndFace) {
    // Bold and underline; 90 tenths of a point; blue 0x00FF0000 then red 1.
    const QTextCharFormat format =
        AbsenceMessageFormat::FromDescriptor(QStringLiteral("1001000900016711680000129굴림"));
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_FALSE(format.fontItalic());
    EXPECT_FALSE(format.fontStrikeOut());
    EXPECT_TRUE(format.fontUnderline());
    EXPECT_DOUBLE_EQ(format.fontPointSize(), 9.0);
    EXPECT_EQ(format.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("굴림")});
}

TEST(AbsenceMessageFormat, EachFlagSwitchesItsOwnEffect) {
    const struct {
        const char* flags;
        bool bold, italic, strikeOut, underline;
    } cases[] = {{"0000", false, false, false, false}, {"1000", true, false, false, false},
                 {"0100", false, true, false, false},  {"0010", false, false, true, false},
                 {"0001", false, false, false, true},  {"2111", false, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const QTextCharFormat format = AbsenceMessageFormat::FromDescriptor(
            QString::fromLatin1(c.flags) + QStringLiteral("000900000000255000129Arial"));
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_EQ(format.fontStrikeOut(), c.strikeOut);
        EXPECT_EQ(format.fontUnderline(), c.underline);
        EXPECT_EQ(format.foreground().color(), QColor(255, 0, 0));
    }
}

TEST(AbsenceMessageFormat, ShortDescriptorsCountMissingPartsAsOffZeroAndEmpty) {
    const struct {
        const char* descriptor;
        bool bold;
        int heightTwips;
        QColor color;
    } cases[] = {
        {"", false, 0, QColor(0, 0, 0)},
        {"1", true, 0, QColor(0, 0, 0)},
        {"000001", false, 2, QColor(0, 0, 0)},
        {"0000001200000", false, 240, QColor(0, 0, 0)},
        {"0000001200000000255", false, 240, QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descriptor);
        const QString descriptor = QString::fromLatin1(c.descriptor);
        const QTextCharFormat format = AbsenceMessageFormat::FromDescriptor(descriptor);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(AbsenceMessageFormat::HeightTwips(descriptor), c.heightTwips);
        EXPECT_EQ(format.foreground().color(), c.color);
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QString()});
        // No size is better than a size no font can take.
        if (c.heightTwips == 0)
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
        else
            EXPECT_DOUBLE_EQ(format.fontPointSize(), c.heightTwips / 20.0);
    }
}

TEST(AbsenceMessageFormat, FaceIsCutToThirtyOneBytes) {
    // Sixteen two-byte characters are 32 bytes: the last one does not fit.
    const QString face = QString(16, u'가');
    const QTextCharFormat format =
        AbsenceMessageFormat::FromDescriptor(QStringLiteral("0000001800000000000000129") + face);
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QString(15, u'가')});
}

}  // namespace
