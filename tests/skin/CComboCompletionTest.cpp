#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "skin/CComboCompletion.h"

namespace {

class CComboCompletionTest : public testing::Test {
protected:
    void SetUp() override {
        combo_.addItems({QStringLiteral("apple"), QStringLiteral("Apricot")});
        combo_.setEditText(QString());
        combo_.show();
        edit_ = combo_.lineEdit();
        edit_->setFocus();
    }

    void type(const char* keys) { QTest::keyClicks(edit_, QString::fromLatin1(keys)); }

    CComboCompletion combo_;
    QLineEdit* edit_ = nullptr;
};

TEST_F(CComboCompletionTest, ALetterShowsTheFirstItemWithTheRestSelected) {
    type("a");
    EXPECT_EQ(edit_->text(), QStringLiteral("apple"));
    EXPECT_EQ(edit_->selectedText(), QStringLiteral("pple"));
    EXPECT_EQ(combo_.currentIndex(), 0);
}

TEST_F(CComboCompletionTest, TypingOnReplacesTheCompletion) {
    type("app");
    EXPECT_EQ(edit_->text(), QStringLiteral("apple"));
    EXPECT_EQ(edit_->selectedText(), QStringLiteral("le"));
}

TEST_F(CComboCompletionTest, AnItemOfOtherCaseOnlyLeavesTheTextAsTyped) {
    type("apr");
    EXPECT_EQ(edit_->text(), QStringLiteral("apr"));
    EXPECT_FALSE(edit_->hasSelectedText());
    EXPECT_EQ(edit_->cursorPosition(), 3);
}

TEST_F(CComboCompletionTest, BackspaceRemovesTheCompletionAndDoesNotCompleteAgain) {
    type("ap");
    ASSERT_EQ(edit_->text(), QStringLiteral("apple"));
    QTest::keyClick(edit_, Qt::Key_Backspace);
    EXPECT_EQ(edit_->text(), QStringLiteral("ap"));
    QTest::keyClick(edit_, Qt::Key_Backspace);
    EXPECT_EQ(edit_->text(), QStringLiteral("a"));
    type("p");
    EXPECT_EQ(edit_->text(), QStringLiteral("apple"));
}

TEST_F(CComboCompletionTest, DeleteLeavesTheTextAsTheUserMadeIt) {
    type("apple");
    QTest::keyClick(edit_, Qt::Key_Home);
    QTest::keyClick(edit_, Qt::Key_Delete);
    EXPECT_EQ(edit_->text(), QStringLiteral("pple"));
}

TEST_F(CComboCompletionTest, TypingInsideKeepsTheCaretWhereItWas) {
    type("ale");
    ASSERT_EQ(edit_->text(), QStringLiteral("ale"));
    edit_->setCursorPosition(1);
    type("p");
    EXPECT_EQ(edit_->text(), QStringLiteral("aple"));
    EXPECT_EQ(edit_->cursorPosition(), 2);
    EXPECT_FALSE(edit_->hasSelectedText());
}

}  // namespace
