#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "controls/CRichEditCtrlEx.h"
#include "core/CImageDataObject.h"
#include "tests/controls/CRichEditCtrlExTestFakes.h"

using richedit::test::FakeChatOwner;
using richedit::test::FakeEmoticons;
using richedit::test::filledPicture;
using richedit::test::kPicture;
using richedit::test::picturesOf;

namespace {

QString withPictures(QString text) {
    return text.replace(u'#', kPicture);
}

class ShortcutReplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit_.resize(300, 120);
        edit_.show();
        edit_.setFocus();
    }

    void useEmoticons(std::vector<FakeEmoticons::Entry> entries) {
        emoticons_ = std::make_unique<FakeEmoticons>(std::move(entries));
        edit_.SetOwnerView(&owner_);
        edit_.SetEmoticonManager(emoticons_.get());
        edit_.RefreshEmoticonList();
    }

    void type(const QString& text) { richedit::test::typeText(&edit_, text); }

    // Puts the text in with one change, as a paste does.
    void insertAtOnce(const QString& text) {
        QTextCursor cursor = edit_.textCursor();
        cursor.insertText(text);
    }

    CRichEditCtrlEx edit_;
    FakeChatOwner owner_{edit_};
    std::unique_ptr<FakeEmoticons> emoticons_;
};

TEST_F(ShortcutReplacementTest, EveryTypedShortcutBecomesAPicture) {
    useEmoticons({{"S", "smile"}});
    type("aSbS");
    EXPECT_EQ(edit_.toPlainText(), withPictures("a#b#"));
    EXPECT_EQ(owner_.insertedKeys, QStringList({"smile", "smile"}));
    EXPECT_EQ(picturesOf(*edit_.document()).size(), 2u);
}

TEST_F(ShortcutReplacementTest, TextAfterAnEmoticonKeepsTheInputFont) {
    edit_.SetFontInfo("돋움", 110, 0x00FF0000, 0, 0, 1, 0, 129);
    useEmoticons({{"S", "smile"}});
    type("aSb");
    ASSERT_EQ(edit_.toPlainText(), withPictures("a#b"));
    QTextCursor cursor(edit_.document());
    cursor.setPosition(3);
    const QTextCharFormat typed = cursor.charFormat();
    EXPECT_EQ(typed.fontFamilies().toStringList().value(0), "돋움");
    EXPECT_EQ(typed.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(typed.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(typed.fontPointSize(), 11.0);
}

TEST_F(ShortcutReplacementTest, ShortcutsThatArriveTogetherAreAllReplaced) {
    useEmoticons({{":)", "smile"}, {":(", "sad"}});
    insertAtOnce(":(x:):(");
    EXPECT_EQ(edit_.toPlainText(), withPictures("#x##"));
    // The earlier list entry first, wherever it stands.
    EXPECT_EQ(owner_.insertedKeys, QStringList({"smile", "sad", "sad"}));
}

TEST_F(ShortcutReplacementTest, TheEarlierListEntryWinsOverALongerLaterOne) {
    struct Case {
        std::vector<FakeEmoticons::Entry> entries;
        bool typed;
        QString expectedText;
        QStringList expectedKeys;
    };
    const Case cases[] = {
        {{{"S", "s"}, {"ST", "st"}}, false, "#T", {"s"}},
        {{{"S", "s"}, {"ST", "st"}}, true, "#T", {"s"}},
        {{{"ST", "st"}, {"S", "s"}}, false, "#", {"st"}},
    };
    for (const Case& c : cases) {
        edit_.clear();
        owner_.insertedKeys.clear();
        useEmoticons(c.entries);
        if (c.typed)
            type("ST");
        else
            insertAtOnce("ST");
        EXPECT_EQ(edit_.toPlainText(), withPictures(c.expectedText));
        EXPECT_EQ(owner_.insertedKeys, c.expectedKeys);
    }
}

TEST_F(ShortcutReplacementTest, KoreanTextAndPicturesBeforeAShortcutCountOnePositionEach) {
    struct Case {
        QString before;
        QString after;
    };
    const Case cases[] = {
        {"안녕하세요", ""},
        {"가나", "다라"},
        {"첫 줄\n둘째 줄 ", "!"},
    };
    for (const Case& c : cases) {
        useEmoticons({{"(하트)", "heart"}});
        edit_.clear();
        insertAtOnce(c.before);
        insertAtOnce("(하트)" + c.after);
        EXPECT_EQ(edit_.toPlainText(), c.before + kPicture + c.after) << c.before.toStdString();
    }

    edit_.clear();
    QTextCursor cursor = edit_.textCursor();
    ASSERT_TRUE(CImageDataObject::InsertIntoRichEdit(cursor, filledPicture(Qt::red)));
    ASSERT_TRUE(CImageDataObject::InsertIntoRichEdit(cursor, filledPicture(Qt::green)));
    edit_.setTextCursor(cursor);
    type("x(하트)y");
    EXPECT_EQ(edit_.toPlainText(), withPictures("##x#y"));
    const auto pictures = picturesOf(*edit_.document());
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(pictures[1].pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(pictures[2].pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ShortcutReplacementTest, ADisabledEmoticonsShortcutStaysAsText) {
    useEmoticons({{"(x)", "cross", false}, {"S", "smile"}});
    type("a(x)bS");
    EXPECT_EQ(edit_.toPlainText(), withPictures("a(x)b#"));
    EXPECT_EQ(owner_.insertedKeys, QStringList({"smile"}));
}

TEST_F(ShortcutReplacementTest, NothingIsReplacedWithoutAManagerOrBeforeTheListIsRefreshed) {
    edit_.SetOwnerView(&owner_);
    type("aS");
    EXPECT_EQ(edit_.toPlainText(), "aS");

    FakeEmoticons emoticons(std::vector<FakeEmoticons::Entry>{{"S", "smile"}});
    edit_.SetEmoticonManager(&emoticons);
    type("S");
    EXPECT_EQ(edit_.toPlainText(), "aSS");

    edit_.RefreshEmoticonList();
    type("b");
    EXPECT_EQ(edit_.toPlainText(), withPictures("a##b"));

    edit_.SetEmoticonManager(nullptr);
    edit_.RefreshEmoticonList();
    edit_.moveCursor(QTextCursor::End);
    type("S");
    EXPECT_EQ(edit_.toPlainText(), withPictures("a##bS"));
}

TEST_F(ShortcutReplacementTest, AnUnknownShortcutGoesToTheOwnerAsAnEmptyKey) {
    // The list offers a shortcut that the lookup does not resolve.
    class Unresolved : public FakeEmoticons {
    public:
        Unresolved() : FakeEmoticons(std::vector<Entry>{{"S", "smile"}}) {}
        QString FindEmoticonByShortcut(const QString&) const override { return {}; }
    } emoticons;
    edit_.SetOwnerView(&owner_);
    edit_.SetEmoticonManager(&emoticons);
    edit_.RefreshEmoticonList();
    type("aSb");
    EXPECT_EQ(edit_.toPlainText(), "ab");
    EXPECT_EQ(owner_.insertedKeys, QStringList({QString()}));
}

TEST_F(ShortcutReplacementTest, WithoutAnOwnerTheShortcutIsOnlyRemoved) {
    FakeEmoticons emoticons(std::vector<FakeEmoticons::Entry>{{"S", "smile"}});
    edit_.SetEmoticonManager(&emoticons);
    edit_.RefreshEmoticonList();
    type("aSb");
    EXPECT_EQ(edit_.toPlainText(), "ab");
    EXPECT_TRUE(owner_.insertedKeys.isEmpty());
}

TEST_F(ShortcutReplacementTest, AnOwnerThatTypesTheShortcutAgainDoesNotKeepTheEditBusy) {
    useEmoticons({{"S", "smile"}});
    owner_.insertTextInstead = "S";
    type("aS");
    // Each pass removes a character of what was there, so the passes end
    // long before the owner would give up.
    EXPECT_LE(owner_.insertedKeys.size(), 3);
    EXPECT_TRUE(edit_.toPlainText().startsWith("a"));
}

TEST_F(ShortcutReplacementTest, TheReplacementCannotBeUndoneIntoTheShortcutAgain) {
    useEmoticons({{"S", "smile"}});
    type("aS");
    ASSERT_EQ(edit_.toPlainText(), withPictures("a#"));
    // The picture is the owner's insertion and can go; the removed
    // shortcut does not come back to be replaced again.
    edit_.undo();
    edit_.undo();
    EXPECT_EQ(edit_.toPlainText(), "a");
    EXPECT_EQ(owner_.insertedKeys.size(), 1);
}

}  // namespace
