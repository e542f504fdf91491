#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/CSecureEditEx.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinControlCustomNoCreator.h"
#include "skin/CSkinControlCustomT.h"

namespace {

class CSecureEditExTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(300, 80);
        edit_.setParent(&window_);
        edit_.setGeometry(10, 10, 200, 24);
        other_.setParent(&window_);
        other_.setGeometry(10, 40, 200, 24);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        edit_.setFocus();
    }

    void type(const QString& text) { QTest::keyClicks(&edit_, text); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&edit_, key, modifiers);
    }
    void imeEvent(const QString& preedit, const QString& commit, int replaceFrom = 0,
                  int replaceLength = 0) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit, replaceFrom, replaceLength);
        QApplication::sendEvent(&edit_, &event);
    }
    void expectShows(const QString& plain) {
        EXPECT_EQ(edit_.GetText(), plain);
        EXPECT_EQ(edit_.text(), QString(plain.size(), QLatin1Char('*')));
        EXPECT_FALSE(edit_.hasSelectedText());
    }

    QWidget window_;
    CSecureEditEx edit_;
    QWidget other_;
};

TEST_F(CSecureEditExTest, TypedCharactersShowAsAsterisksAndInsertAtTheCaret) {
    type(QStringLiteral("abc"));
    expectShows(QStringLiteral("abc"));
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    type(QStringLiteral("d"));
    expectShows(QStringLiteral("adbc"));
    EXPECT_EQ(edit_.cursorPosition(), 2);
    key(Qt::Key_End);
    type(QStringLiteral("e"));
    expectShows(QStringLiteral("adbce"));
}

TEST_F(CSecureEditExTest, BackspaceAndDeleteRemoveTheRightCharacter) {
    const struct {
        const char* what;
        int caret;
        Qt::Key key;
        const char* expected;
        int caretAfter;
    } cases[] = {
        {"backspace at the end", 4, Qt::Key_Backspace, "abc", 3},
        {"delete at the start", 0, Qt::Key_Delete, "bcd", 0},
        {"backspace in the middle", 2, Qt::Key_Backspace, "acd", 1},
        {"delete in the middle", 2, Qt::Key_Delete, "abd", 2},
        {"backspace at the start", 0, Qt::Key_Backspace, "abcd", 0},
        {"delete at the end", 4, Qt::Key_Delete, "abcd", 4},
    };
    for (const auto& c : cases) {
        edit_.SetText(QStringLiteral("abcd"));
        edit_.setCursorPosition(c.caret);
        key(c.key);
        EXPECT_EQ(edit_.GetText(), QString::fromUtf8(c.expected)) << c.what;
        EXPECT_EQ(edit_.text(), QString(int(strlen(c.expected)), QLatin1Char('*'))) << c.what;
        EXPECT_EQ(edit_.cursorPosition(), c.caretAfter) << c.what;
    }
}

TEST_F(CSecureEditExTest, PastingAWordInTheMiddleInsertsAllOfIt) {
    edit_.SetText(QStringLiteral("abcd"));
    edit_.setCursorPosition(2);
    QApplication::clipboard()->setText(QStringLiteral("word"));
    key(Qt::Key_V, Qt::ControlModifier);
    expectShows(QStringLiteral("abwordcd"));
    EXPECT_EQ(edit_.cursorPosition(), 6);
    // Copying gives the asterisks, not the password.
    edit_.selectAll();
    edit_.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString(8, QLatin1Char('*')));
}

TEST_F(CSecureEditExTest, ShiftHomeAndShiftEndEmptyTheField) {
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_End}) {
        edit_.SetText(QStringLiteral("password"));
        edit_.setCursorPosition(4);
        key(k, Qt::ShiftModifier);
        expectShows(QString());
        EXPECT_EQ(edit_.cursorPosition(), 0);
        type(QStringLiteral("x"));
        expectShows(QStringLiteral("x"));
    }
    // Without Shift they only move the caret.
    edit_.SetText(QStringLiteral("abc"));
    key(Qt::Key_Home);
    type(QStringLiteral("z"));
    expectShows(QStringLiteral("zabc"));
}

TEST_F(CSecureEditExTest, NoSelectionSurvivesKeysMouseOrFocus) {
    edit_.SetText(QStringLiteral("abcdef"));
    edit_.setCursorPosition(4);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FALSE(edit_.hasSelectedText());
    EXPECT_EQ(edit_.cursorPosition(), 3);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(edit_.hasSelectedText());
    EXPECT_EQ(edit_.cursorPosition(), 0);

    // A typed character after a would-be selection is an insertion.
    edit_.setCursorPosition(6);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    type(QStringLiteral("x"));
    expectShows(QStringLiteral("abcdxef"));

    const QPoint mid(edit_.width() / 2, edit_.height() / 2);
    QTest::mouseDClick(&edit_, Qt::LeftButton, Qt::NoModifier, mid);
    EXPECT_FALSE(edit_.hasSelectedText());
    QTest::mousePress(&edit_, Qt::LeftButton, Qt::NoModifier, QPoint(2, mid.y()));
    QTest::mouseMove(&edit_, QPoint(edit_.width() - 2, mid.y()));
    EXPECT_FALSE(edit_.hasSelectedText());
    QTest::mouseRelease(&edit_, Qt::LeftButton, Qt::NoModifier, QPoint(edit_.width() - 2, mid.y()));
    EXPECT_FALSE(edit_.hasSelectedText());

    // Focus by Tab selects all in a plain edit.
    other_.setFocusPolicy(Qt::StrongFocus);
    other_.setFocus();
    QTest::keyClick(&other_, Qt::Key_Tab);
    ASSERT_TRUE(edit_.hasFocus());
    EXPECT_FALSE(edit_.hasSelectedText());
    type(QStringLiteral("y"));
    EXPECT_EQ(edit_.GetText().size(), 8);
}

TEST_F(CSecureEditExTest, FortyCharactersRoundTrip) {
    const QString password = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz!@#$");
    ASSERT_EQ(password.size(), 40);
    edit_.SetText(password);
    expectShows(password);
    edit_.SetText(QString());
    expectShows(QString());
    type(password);
    expectShows(password);
    edit_.SetText(QStringLiteral("elevenchars"));
    EXPECT_EQ(edit_.text(), QStringLiteral("***********"));
    EXPECT_EQ(edit_.GetText(), QStringLiteral("elevenchars"));
}

TEST_F(CSecureEditExTest, KoreanFromAnInputMethodIsStoredAndNeverShown) {
    edit_.SetText(QStringLiteral("ab"));
    edit_.setCursorPosition(1);
    imeEvent(QStringLiteral("ㅎ"), QString());
    imeEvent(QStringLiteral("하"), QString());
    EXPECT_EQ(edit_.text(), QStringLiteral("**"));
    imeEvent(QStringLiteral("ㄴ"), QStringLiteral("한"));
    imeEvent(QString(), QStringLiteral("글"));
    expectShows(QStringLiteral("a한글b"));
    // Text around the caret is only "*", so a replacement there inserts.
    imeEvent(QString(), QStringLiteral("x"), -1, 1);
    expectShows(QStringLiteral("a한글xb"));
    // A plain deletion before the caret removes what it covers.
    imeEvent(QString(), QString(), -2, 2);
    expectShows(QStringLiteral("a한b"));
    EXPECT_EQ(edit_.cursorPosition(), 2);
}

TEST_F(CSecureEditExTest, CompositionGoesOnAfterASyllableIsCommitted) {
    other_.setFocus();
    // One event that commits a syllable and starts the next looks as the
    // same in two events does.
    imeEvent(QStringLiteral("ㄴ"), QStringLiteral("한"));
    const QImage together = edit_.grab().toImage();
    imeEvent(QString(), QString());
    edit_.SetText(QString());
    imeEvent(QString(), QStringLiteral("한"));
    const QImage committedOnly = edit_.grab().toImage();
    imeEvent(QStringLiteral("ㄴ"), QString());
    EXPECT_EQ(together, edit_.grab().toImage());
    EXPECT_NE(together, committedOnly);
    imeEvent(QString(), QStringLiteral("는"));
    expectShows(QStringLiteral("한는"));
}

TEST_F(CSecureEditExTest, ASyllableBeingComposedIsDrawnAsAnAsterisk) {
    edit_.SetText(QStringLiteral("ab"));
    other_.setFocus();
    imeEvent(QStringLiteral("가"), QString());
    const QImage korean = edit_.grab().toImage();
    imeEvent(QStringLiteral("*"), QString());
    const QImage asterisk = edit_.grab().toImage();
    imeEvent(QString(), QString());
    const QImage none = edit_.grab().toImage();
    EXPECT_EQ(korean, asterisk);
    EXPECT_NE(asterisk, none);
    EXPECT_EQ(edit_.GetText(), QStringLiteral("ab"));
}

TEST_F(CSecureEditExTest, TextSetPastTheModelNeverShows) {
    edit_.SetText(QStringLiteral("pw"));
    // The same length cannot be read back as an edit: it is not shown.
    edit_.QLineEdit::setText(QStringLiteral("ab"));
    expectShows(QStringLiteral("pw"));
    // A longer text is an insertion before the caret, at the end.
    edit_.QLineEdit::setText(QStringLiteral("abcd"));
    expectShows(QStringLiteral("pwcd"));
    edit_.QLineEdit::setText(QString());
    expectShows(QString());
}

TEST(CSecureEditExSkinTest, WorksWhenTheSkinMakesItOrItsOwnerDoes) {
    QWidget window;
    window.resize(200, 60);
    CSkinControlCustomT<CSecureEditEx> made;
    ASSERT_TRUE(made.CreateSkinControl(0, &window, 1001));
    EXPECT_EQ(made.parentWidget(), &window);
    CSkinControlCustomT<CSecureEditEx, CSkinControlCustomNoCreator<CSecureEditEx>> attached;
    EXPECT_FALSE(attached.IsSkinControlCreated());
    attached.setParent(&window);
    EXPECT_TRUE(attached.IsSkinControlCreated());
    attached.SetText(QStringLiteral("pw"));
    EXPECT_EQ(attached.text(), QStringLiteral("**"));
    EXPECT_EQ(attached.GetText(), QStringLiteral("pw"));
}

}  // namespace
