// The note editor's formatting bar on a real editor offscreen: sizes typed
// or chosen, faces chosen (each written at once to "WhisperFontInfo"), what
// the boxes show for a selection, and Escape, which leaves nothing.
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "client/messages/CFormatTbEditView.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CIniReader.h"
#include "tests/client/messages/MessagesTestSupport.h"

namespace {

using notetest::u;

class FontFormatToolBarTest : public notetest::NoteWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NoteWindowTest::SetUp());
        editor.resize(480, 240);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        text().setPlainText(QStringLiteral("가나다라 마바사"));
        selectAll();
    }

    CRichEditCtrlEx& text() { return editor.TextControl(); }
    CFontFormatToolBar& bar() { return editor.FormatBar(); }

    void selectAll() {
        QTextCursor cursor(text().document());
        cursor.select(QTextCursor::Document);
        text().setTextCursor(cursor);
    }

    QString fontSetting(const char* key) const {
        return CIniReader(configPath)
            .GetString(QStringLiteral("WhisperFontInfo"), QString::fromLatin1(key), QString());
    }

    CFormatTbEditView editor;
};

TEST_F(FontFormatToolBarTest, BarHoldsTheSizesInOrderAndTheInstalledFaces) {
    QComboBox& sizes = bar().SizeBox();
    QStringList offered;
    for (int index = 0; index < sizes.count(); ++index)
        offered.append(sizes.itemText(index));
    EXPECT_EQ(offered, QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
                                    "26", "28", "36", "48", "72"}));
    EXPECT_EQ(sizes.lineEdit()->maxLength(), 4);
    EXPECT_EQ(bar().FaceBox().count(), QFontDatabase::families().size());
    EXPECT_EQ(bar().windowTitle(), QStringLiteral("Format"));
    EXPECT_EQ(editor.FormatBar().geometry().height(), CFormatTbEditView::kToolbarHeight);
}

// "13" and Return: 260 twips on the selection, "130" kept, the text takes
// the focus back.
TEST_F(FontFormatToolBarTest, TypedSizeAndReturnSetTheSelection) {
    QLineEdit& typed = *bar().SizeBox().lineEdit();
    typed.setFocus();
    typed.clear();
    QTest::keyClicks(&typed, QStringLiteral("13"));
    QTest::keyClick(&typed, Qt::Key_Return);
    EXPECT_EQ(RichEditFormatCommands::GetSelectionCharFormat(text()).heightTwips, 260);
    EXPECT_EQ(fontSetting("FONT_SIZE"), QStringLiteral("130"));
    EXPECT_TRUE(text().hasFocus());
    // A selection of 13 points shows 13, though the list has no 13.
    bar().OnUpdateCmdUI();
    EXPECT_EQ(bar().SizeBox().currentText(), QStringLiteral("13"));
}

TEST_F(FontFormatToolBarTest, SizeThatIsNoNumberChangesAndWritesNothing) {
    const int before = RichEditFormatCommands::GetSelectionCharFormat(text()).heightTwips;
    const QString stored = fontSetting("FONT_SIZE");
    for (const char* typedText : {"0", "ab", "-5"}) {
        SCOPED_TRACE(typedText);
        QLineEdit& typed = *bar().SizeBox().lineEdit();
        typed.setFocus();
        typed.clear();
        QTest::keyClicks(&typed, QString::fromLatin1(typedText));
        QTest::keyClick(&typed, Qt::Key_Return);
        EXPECT_EQ(RichEditFormatCommands::GetSelectionCharFormat(text()).heightTwips, before);
        EXPECT_EQ(fontSetting("FONT_SIZE"), stored);
    }
}

// What the settings keep is the number: "13p" is 13 points, "130".
TEST_F(FontFormatToolBarTest, SizeWithTrailingLettersKeepsItsNumber) {
    QLineEdit& typed = *bar().SizeBox().lineEdit();
    typed.setFocus();
    typed.clear();
    QTest::keyClicks(&typed, QStringLiteral("13p"));
    QTest::keyClick(&typed, Qt::Key_Return);
    EXPECT_EQ(RichEditFormatCommands::GetSelectionCharFormat(text()).heightTwips, 260);
    EXPECT_EQ(fontSetting("FONT_SIZE"), QStringLiteral("130"));
}

TEST_F(FontFormatToolBarTest, ChosenSizeFromTheListGoesBackToTheText) {
    QComboBox& sizes = bar().SizeBox();
    sizes.setFocus();
    sizes.setCurrentIndex(sizes.findText(QStringLiteral("20")));
    emit sizes.activated(sizes.currentIndex());
    EXPECT_EQ(RichEditFormatCommands::GetSelectionCharFormat(text()).heightTwips, 400);
    EXPECT_EQ(fontSetting("FONT_SIZE"), QStringLiteral("200"));
    EXPECT_TRUE(text().hasFocus());
}

// A face is written the moment it is chosen; a selection of two faces
// shows none.
TEST_F(FontFormatToolBarTest, ChosenFaceIsWrittenAtOnceAndMixedFacesShowNone) {
    QComboBox& faces = bar().FaceBox();
    ASSERT_GE(faces.count(), 2);
    const QString first = faces.itemText(0);
    faces.setCurrentIndex(0);
    emit faces.activated(0);
    EXPECT_EQ(fontSetting("FONT_FACE"), first);
    ToolbarCharFormat shown = RichEditFormatCommands::GetSelectionCharFormat(text());
    EXPECT_EQ(shown.faceName, first);
    bar().OnUpdateCmdUI();
    EXPECT_EQ(faces.currentText(), first);

    QTextCursor half(text().document());
    half.setPosition(0);
    half.setPosition(3, QTextCursor::KeepAnchor);
    text().setTextCursor(half);
    faces.setCurrentIndex(1);
    emit faces.activated(1);
    selectAll();
    bar().OnUpdateCmdUI();
    EXPECT_EQ(faces.currentIndex(), -1);
}

TEST_F(FontFormatToolBarTest, ButtonsReachTheTextAndShowItsState) {
    QAction* bold = bar().CommandAction(RichEditFormatCommands::kBold);
    ASSERT_NE(bold, nullptr);
    bold->trigger();
    EXPECT_EQ(RichEditFormatCommands::CheckState(text(), RichEditFormatCommands::kBold),
              RichEditFormatCommands::kCheckOn);
    EXPECT_TRUE(bold->isChecked());
    bar().CommandAction(RichEditFormatCommands::kAlignCenter)->trigger();
    EXPECT_EQ(text().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Escape in the text or in a box closes and cancels nothing: the editor's
// window stays, the text keeps what it had.
TEST_F(FontFormatToolBarTest, EscapeLeavesEverythingAsItWas) {
    QTest::keyClick(&text(), Qt::Key_Escape);
    QTest::keyClick(bar().SizeBox().lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(text().hasFocus());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(text().toPlainText(), QStringLiteral("가나다라 마바사"));
}

TEST_F(FontFormatToolBarTest, EditingOffDisablesTextBarAndBoxes) {
    editor.EnableEditing(false);
    EXPECT_FALSE(text().isEnabled());
    EXPECT_FALSE(bar().isEnabled());
    EXPECT_FALSE(bar().FaceBox().isEnabled());
    EXPECT_FALSE(bar().SizeBox().isEnabled());
    editor.EnableEditing(true);
    EXPECT_TRUE(bar().SizeBox().isEnabled());
}

}  // namespace
