#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "controls/CRichEditCtrlEx.h"
#include "controls/RichEditFormatCommands.h"

// The chat edit runs the formatting commands and answers its format
// toolbar; the commands themselves are tested on their own.
namespace {

using Commands = RichEditFormatCommands;

class CRichEditCtrlExFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit_.resize(300, 120);
        edit_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit_));
        edit_.setPlainText(QStringLiteral("가나다 abc"));
        selectAll();
    }
    void selectAll() {
        QTextCursor cursor(edit_.document());
        cursor.select(QTextCursor::Document);
        edit_.setTextCursor(cursor);
    }
    QTextCharFormat charAt(int position) const {
        QTextCursor cursor(edit_.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    CRichEditCtrlEx edit_;
};

TEST_F(CRichEditCtrlExFormatTest, FormattingCommandsRunOnTheSelection) {
    EXPECT_TRUE(edit_.OnCommand(Commands::kBold));
    EXPECT_EQ(charAt(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(charAt(5).fontWeight(), QFont::Bold);
    EXPECT_EQ(edit_.GetCommandCheckState(Commands::kBold), Commands::kCheckOn);
    EXPECT_TRUE(edit_.OnCommand(Commands::kBold));
    EXPECT_EQ(edit_.GetCommandCheckState(Commands::kBold), Commands::kCheckOff);
    EXPECT_TRUE(edit_.OnCommand(Commands::kAlignCenter));
    EXPECT_EQ(edit_.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_FALSE(edit_.OnCommand(40000));
    EXPECT_FALSE(edit_.GetCommandCheckState(Commands::kTextColor).has_value());
}

TEST_F(CRichEditCtrlExFormatTest, TheColourCommandAsksTheChooserTheEditWasGiven) {
    QColor offered;
    edit_.SetColorChooser([&](QWidget*, const QColor& start) -> std::optional<QColor> {
        offered = start;
        return QColor(0, 0, 255);
    });
    EXPECT_TRUE(edit_.OnCommand(Commands::kTextColor));
    EXPECT_TRUE(offered.isValid());
    EXPECT_EQ(charAt(2).foreground().color(), QColor(0, 0, 255));
}

TEST_F(CRichEditCtrlExFormatTest, TheToolbarReadsAndAppliesTheSelectionsFormat) {
    ToolbarCharFormat format;
    ASSERT_TRUE(edit_.OnFormatToolbarNotify(Commands::kToolbarGetCharFormat, format));
    EXPECT_EQ(format.effects & ToolbarCharFormat::kEffectBold, 0u);

    format.mask = ToolbarCharFormat::kMaskBold;
    format.effects = ToolbarCharFormat::kEffectBold;
    ASSERT_TRUE(edit_.OnFormatToolbarNotify(Commands::kToolbarApplyCharFormat, format));
    EXPECT_EQ(charAt(1).fontWeight(), QFont::Bold);

    ToolbarCharFormat untouched;
    EXPECT_FALSE(edit_.OnFormatToolbarNotify(0x1234, untouched));
}

}  // namespace
