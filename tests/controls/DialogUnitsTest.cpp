#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/DialogUnits.h"

namespace {

// A dialog of 211 dialog units across, in the suite's Korean dialog faces,
// comes out about as wide as its template was drawn: the units follow the
// Latin letters, never the full-width syllables a Korean font averages in.
TEST(DialogUnits, FollowTheLatinLettersOfTheDialogFont) {
    for (const char* face : {"돋움", "굴림", "굴림체"}) {
        QWidget dialog;
        const DialogUnits units = DialogUnits::SetDialogFont(dialog, QString::fromUtf8(face));
        const QFontMetrics metrics(dialog.font());
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        EXPECT_EQ(units.baseX, (letters / 26 + 1) / 2) << face;
        EXPECT_EQ(units.baseY, metrics.height()) << face;
        EXPECT_LT(units.baseX, metrics.horizontalAdvance(QString::fromUtf8("가"))) << face;
        const int width = units.rect(0, 0, 211, 305).width();
        EXPECT_GE(width, 211 * 5 / 4) << face;
        EXPECT_LE(width, 211 * 9 / 4) << face;
    }
}

TEST(DialogUnits, ScaleRectanglesByQuartersAcrossAndEighthsDown) {
    const DialogUnits units{8, 16};
    EXPECT_EQ(units.rect(4, 8, 40, 16), QRect(8, 16, 80, 32));
    EXPECT_EQ(units.rect(1, 1, 3, 3), QRect(2, 2, 6, 6));
}

}  // namespace
