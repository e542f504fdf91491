#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "controls/CRichEditCtrlEx.h"
#include "core/CEnviromentInfo_.h"
#include "core/CMyInfo_.h"
#include "platform/Cp949Codec.h"
#include "skin/CSkinControlCustomT.h"
#include "tests/controls/CRichEditCtrlExTestFakes.h"

using platform::Cp949Codec;
using richedit::test::FakeChatOwner;

namespace {

// A window with the edit and a second control the focus could move to.
class RichEditWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window_);
        edit_ = new CRichEditCtrlEx;
        other_ = new QLineEdit;
        layout->addWidget(edit_);
        layout->addWidget(other_);
        window_.resize(320, 200);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        edit_->setFocus();
    }

    void type(const QString& text) { richedit::test::typeText(edit_, text); }

    QWidget window_;
    CRichEditCtrlEx* edit_ = nullptr;
    QLineEdit* other_ = nullptr;
};

// ---- Creation --------------------------------------------------------------

TEST(CRichEditCtrlExCreationTest, StartsInKoreanInputWithTheDefaultFace) {
    CRichEditCtrlEx edit;
    EXPECT_FALSE(edit.inputMethodHints().testFlag(Qt::ImhPreferLatin));
    EXPECT_TRUE(edit.acceptDrops());
    EXPECT_EQ(edit.alignment(), Qt::AlignLeft);
    EXPECT_EQ(edit.currentCharFormat().fontFamilies().toStringList().value(0), "굴림");
    EXPECT_EQ(edit.document()->defaultFont().families().value(0), "굴림");
    EXPECT_EQ(edit.GetRichEditOle(), edit.document());
    EXPECT_EQ(edit.GetTextColor(), 0u);
}

TEST(CRichEditCtrlExCreationTest, CreateMakesAVisibleScrollingChildInTheTabOrder) {
    CRichEditCtrlEx orphan;
    EXPECT_FALSE(orphan.Create(nullptr, CRichEditCtrlEx::kNoteEditorControlId));

    QWidget parent;
    parent.show();
    auto* edit = new CRichEditCtrlEx;
    ASSERT_TRUE(edit->Create(&parent, CRichEditCtrlEx::kNoteEditorControlId));
    EXPECT_EQ(edit->parentWidget(), &parent);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->GetControlId(), 21101);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(edit->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_TRUE(edit->focusPolicy() & Qt::TabFocus);
}

TEST(CRichEditCtrlExCreationTest, IsASkinControlMadeByTheCommonControlCreator) {
    QWidget parent;
    CSkinControlCustomT<CRichEditCtrlEx> control;
    ASSERT_TRUE(control.CreateSkinControl(0, &parent, 3001));
    EXPECT_TRUE(control.IsSkinControlCreated());
    EXPECT_EQ(control.parentWidget(), &parent);
    EXPECT_EQ(control.GetControlId(), 3001);
    QTest::keyClicks(&control, "ok");
    EXPECT_EQ(control.toPlainText(), "ok");
}

// ---- Input font ------------------------------------------------------------

class InputFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previousPath_ = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(path());
    }
    void TearDown() override { CEnviromentInfo_::SetConfigFilePath(previousPath_); }

    QString path() const { return dir_.filePath("Messenger.Config"); }
    QByteArray stored() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString previousPath_;
    CRichEditCtrlEx edit_;
};

TEST_F(InputFontTest, LoadingWithoutTheSectionWritesTheDefaultsBack) {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[MessengerAppInfo]\r\nSKIN_NAME=01\r\n");
    file.close();

    edit_.LoadFontInfo();
    const QByteArray expected = "[WhisperFontInfo]\r\nFONT_FACE=" + Cp949Codec::encode("굴림") +
                                "\r\nFONT_SIZE=90\r\nFONT_COLOR=0\r\nFONT_STRIKE=0\r\n"
                                "FONT_UNDERLINE=0\r\nFONT_BOLD=0\r\nFONT_ITALIC=0\r\n"
                                "FONT_CHARSET=129\r\n";
    EXPECT_TRUE(stored().contains(expected)) << stored().constData();
    EXPECT_TRUE(stored().startsWith("[MessengerAppInfo]\r\nSKIN_NAME=01\r\n"));
    EXPECT_EQ(Cp949Codec::encode(edit_.GetFontDescriptor()),
              "0000001800000000000000129" + Cp949Codec::encode("굴림"));
}

TEST_F(InputFontTest, LoadingNormalisesAnOutOfRangeSizeInTheFile) {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[WhisperFontInfo]\r\nFONT_SIZE=721\r\nFONT_BOLD=True\r\n");
    file.close();
    edit_.LoadFontInfo();
    EXPECT_TRUE(stored().contains("FONT_SIZE=90\r\n"));
    EXPECT_TRUE(stored().contains("FONT_BOLD=0\r\n"));
    EXPECT_EQ(edit_.GetFontDescriptor().mid(4, 5), "00180");
}

TEST_F(InputFontTest, ABoldUnderlined12PointRedFontIsDescribedAndTyped) {
    edit_.show();
    edit_.SaveFontInfo("굴림", 120, 0x000000FF, 0, 1, 1, 0, 129);

    const QString descriptor = edit_.GetFontDescriptor();
    EXPECT_EQ(descriptor.left(4), "1001");
    EXPECT_EQ(descriptor.mid(4, 5), "00240");
    EXPECT_EQ(descriptor.mid(9, 10), "0000000255");
    EXPECT_EQ(descriptor.mid(19, 6), "000129");
    EXPECT_EQ(descriptor.mid(25), "굴림");
    EXPECT_EQ(edit_.GetTextColor(), 0xFFu);
    EXPECT_TRUE(
        stored().contains("FONT_SIZE=120\r\nFONT_COLOR=255\r\nFONT_STRIKE=0\r\n"
                          "FONT_UNDERLINE=1\r\nFONT_BOLD=1\r\nFONT_ITALIC=0\r\n"));

    richedit::test::typeText(&edit_, "가a");
    QTextCursor cursor(edit_.document());
    cursor.setPosition(1);
    const QTextCharFormat typed = cursor.charFormat();
    EXPECT_EQ(typed.fontWeight(), QFont::Bold);
    EXPECT_TRUE(typed.fontUnderline());
    EXPECT_FALSE(typed.fontItalic());
    EXPECT_FALSE(typed.fontStrikeOut());
    EXPECT_DOUBLE_EQ(typed.fontPointSize(), 12.0);
    EXPECT_EQ(typed.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(typed.fontFamilies().toStringList().value(0), "굴림");
}

TEST_F(InputFontTest, TheFontSurvivesTheInputBeingEmptiedBySending) {
    edit_.SetFontInfo("돋움", 100, 0x00FF0000, 0, 0, 0, 1, 129);
    FakeChatOwner owner(edit_);
    edit_.SetOwnerView(&owner);
    edit_.show();
    richedit::test::typeText(&edit_, "첫");
    // Text of another format, as the format bar makes it.
    QTextCharFormat green;
    green.setForeground(Qt::green);
    green.setFontPointSize(20);
    edit_.mergeCurrentCharFormat(green);
    QTest::keyClicks(&edit_, "x");
    QTest::keyClick(&edit_, Qt::Key_Return);
    ASSERT_EQ(owner.sentTexts, QStringList({"첫x"}));
    richedit::test::typeText(&edit_, "둘");
    QTextCursor cursor(edit_.document());
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(cursor.charFormat().fontPointSize(), 10.0);
    EXPECT_TRUE(cursor.charFormat().fontItalic());
}

TEST_F(InputFontTest, SetFontInfoChangesTheEditButNotTheFile) {
    edit_.SetFontInfo("돋움", 100, 0x00FF0000, 1, 0, 0, 1, 0);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(edit_.GetFontDescriptor(),
              "011000200001671168000000"
              "0돋움");
    EXPECT_EQ(edit_.GetTextColor(), 0x00FF0000u);
}

TEST_F(InputFontTest, TheLogicalFontIsTheMirrorWithFixedFields) {
    edit_.SetFontInfo("돋움", 120, 0, 1, 1, 1, 1, 0);
    const SkinLogFont font = edit_.GetLogFont();
    EXPECT_EQ(font.lfFaceName, "돋움");
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfWidth, 16);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfStrikeOut, 1);
    EXPECT_EQ(font.lfCharSet, 129);
    EXPECT_EQ(font.lfEscapement, 0);
    EXPECT_EQ(font.lfOrientation, 0);
    EXPECT_EQ(font.lfOutPrecision, 0);
    EXPECT_EQ(font.lfClipPrecision, 0);
    EXPECT_EQ(font.lfQuality, 0);
    EXPECT_EQ(font.lfPitchAndFamily, 0);
}

// ---- Keyboard --------------------------------------------------------------

TEST_F(RichEditWindowTest, ControlVCAndXWorkWithAndWithoutCapsLock) {
    // With Caps Lock the key events carry capital letters; the key codes
    // stay the same.
    for (const bool capsLock : {false, true}) {
        const auto ctrl = [&](char letter) {
            QTest::keyClick(edit_, capsLock ? char(std::toupper(letter)) : letter,
                            Qt::ControlModifier);
        };
        edit_->clear();
        QGuiApplication::clipboard()->setText("붙임");
        ctrl('v');
        EXPECT_EQ(edit_->toPlainText(), "붙임") << capsLock;

        edit_->selectAll();
        QGuiApplication::clipboard()->clear();
        ctrl('c');
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "붙임") << capsLock;
        EXPECT_EQ(edit_->toPlainText(), "붙임") << capsLock;

        QTextCursor cursor = edit_->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        edit_->setTextCursor(cursor);
        ctrl('x');
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "임") << capsLock;
        EXPECT_EQ(edit_->toPlainText(), "붙") << capsLock;
    }
}

TEST_F(RichEditWindowTest, EscapeIsConsumedAndDoesNotCloseTheDialog) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new CRichEditCtrlEx;
    layout->addWidget(edit);
    dialog.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(RichEditWindowTest, TheEditsKeysComeBeforeTheWindowsShortcuts) {
    int triggered = 0;
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Tab),
                                     QKeySequence(Qt::CTRL | Qt::Key_V)}) {
        auto* action = new QAction(&window_);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        window_.addAction(action);
    }
    QGuiApplication::clipboard()->setText("v");
    QTest::keyClick(edit_, Qt::Key_Escape);
    QTest::keyClick(edit_, Qt::Key_Tab);
    QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(edit_->toPlainText(), "v");
}

TEST_F(RichEditWindowTest, TabNeitherInsertsATabNorMovesTheFocus) {
    type("a");
    QTest::keyClick(edit_, Qt::Key_Tab);
    QTest::keyClick(edit_, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Tab, Qt::ControlModifier);
    type("b");
    EXPECT_EQ(edit_->toPlainText(), "ab");
    EXPECT_TRUE(edit_->hasFocus());
}

TEST_F(RichEditWindowTest, EnterSendsAndFocusesAndControlEnterBreaksTheLine) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool sends;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Return, Qt::ShiftModifier, true},
        {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        FakeChatOwner owner(*edit_);
        edit_->SetOwnerView(&owner);
        edit_->clear();
        type("안녕");
        QTest::keyPress(edit_, c.key, c.modifiers);
        EXPECT_EQ(owner.sentTexts.size(), c.sends ? 1 : 0) << c.key << " " << c.modifiers;
        EXPECT_EQ(owner.focusRequests, 0);
        QTest::keyRelease(edit_, c.key, c.modifiers);
        EXPECT_EQ(owner.focusRequests, c.sends ? 1 : 0) << c.key << " " << c.modifiers;
        if (c.sends) {
            EXPECT_EQ(owner.sentTexts.value(0), "안녕");
            EXPECT_TRUE(edit_->toPlainText().isEmpty());
        } else {
            EXPECT_EQ(edit_->toPlainText(), "안녕\n") << c.key << " " << c.modifiers;
        }
        edit_->SetOwnerView(nullptr);
    }
}

TEST_F(RichEditWindowTest, WithoutAnOwnerEnterIsALineBreak) {
    type("a");
    QTest::keyClick(edit_, Qt::Key_Return);
    type("b");
    EXPECT_EQ(edit_->toPlainText(), "a\nb");
}

TEST_F(RichEditWindowTest, KoreanComposesThroughTheInputMethod) {
    const auto compose = [&](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(edit_, &event);
    };
    compose("ㅎ", "");
    compose("하", "");
    compose("한", "");
    EXPECT_TRUE(edit_->toPlainText().isEmpty()) << "a composition is not text yet";
    compose("ㄱ", "한");
    compose("", "글");
    EXPECT_EQ(edit_->toPlainText(), "한글");
}

TEST_F(RichEditWindowTest, EnterSendsAPendingCompositionAsText) {
    FakeChatOwner owner(*edit_);
    edit_->SetOwnerView(&owner);
    type("ab ");
    QInputMethodEvent commit("", {});
    commit.setCommitString("한");
    QApplication::sendEvent(edit_, &commit);
    QInputMethodEvent pending("글", {});
    QApplication::sendEvent(edit_, &pending);

    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_EQ(owner.sentTexts, QStringList({"ab 한글"}));
    EXPECT_TRUE(edit_->toPlainText().isEmpty());
    EXPECT_TRUE(edit_->document()->firstBlock().layout()->preeditAreaText().isEmpty());

    // Nothing of the old composition comes back with the next message.
    type("x");
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_EQ(owner.sentTexts.value(1), "x");
}

// ---- Pasted and dropped data -------------------------------------------------

TEST_F(RichEditWindowTest, ShiftInsertAndTheMiddleButtonInsertNothing) {
    type("ab");
    QGuiApplication::clipboard()->setText("붙임");
    QTest::keyClick(edit_, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit_->toPlainText(), "ab");
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setText("선택", QClipboard::Selection);
        QTest::mouseClick(edit_->viewport(), Qt::MiddleButton);
        EXPECT_EQ(edit_->toPlainText(), "ab");
    }
}

class FileDropTest : public RichEditWindowTest {
protected:
    // Enter, move and drop with the data; true when the edit accepted the drop.
    bool dragAndDrop(const QMimeData& data) {
        const QPoint at = edit_->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit_->viewport(), &enter);
        enterAccepted_ = enter.isAccepted();
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit_->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit_->viewport(), &drop);
        return drop.isAccepted();
    }

    static QMimeData* filesData(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }

    void SetUp() override {
        RichEditWindowTest::SetUp();
        previousUser_ = CMyInfo_::GetUserId();
        CMyInfo_::SetUserId("me");
    }
    void TearDown() override { CMyInfo_::SetUserId(previousUser_); }

    bool enterAccepted_ = false;
    QString previousUser_;
};

TEST_F(FileDropTest, DroppedFilesGoToTheParticipantsButTheUserOnce) {
    FakeChatOwner owner(*edit_);
    edit_->SetOwnerView(&owner);
    struct Case {
        QStringList participants;
        QStringList recipients;
    };
    const Case cases[] = {
        {{"me", "kim", "me", "lee"}, {"kim", "me", "lee"}},
        {{"kim", "lee"}, {"kim", "lee"}},
        {{"me"}, {}},
        {{}, {}},
        {{"ME", "kim"}, {"ME", "kim"}},
    };
    for (const Case& c : cases) {
        owner.participants = c.participants;
        owner.drops.clear();
        std::unique_ptr<QMimeData> data(filesData({"/tmp/a b.txt", "/tmp/폴더"}));
        EXPECT_TRUE(dragAndDrop(*data));
        EXPECT_TRUE(enterAccepted_);
        ASSERT_EQ(owner.drops.size(), 1u);
        EXPECT_EQ(owner.drops[0].recipients, c.recipients)
            << c.participants.join(',').toStdString();
        EXPECT_EQ(owner.drops[0].paths, QStringList({"/tmp/a b.txt", "/tmp/폴더"}));
    }
    EXPECT_TRUE(edit_->toPlainText().isEmpty());
}

TEST_F(FileDropTest, DropsWithoutAnOwnerAndDragsOfOtherDataAreRefused) {
    std::unique_ptr<QMimeData> files(filesData({"/tmp/a.txt"}));
    EXPECT_FALSE(dragAndDrop(*files));
    EXPECT_FALSE(enterAccepted_);

    FakeChatOwner owner(*edit_);
    edit_->SetOwnerView(&owner);
    QMimeData text;
    text.setText("끌어온 글");
    text.setHtml("<b>끌어온 글</b>");
    EXPECT_FALSE(dragAndDrop(text));
    EXPECT_FALSE(enterAccepted_);
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.txt")});
    EXPECT_FALSE(dragAndDrop(web));
    EXPECT_TRUE(owner.drops.empty());
    EXPECT_TRUE(edit_->toPlainText().isEmpty());
}

// ---- Context menu and commands -------------------------------------------------

TEST_F(RichEditWindowTest, TheContextMenuHoldsTheFourEditCommands) {
    const std::unique_ptr<QMenu> menu = edit_->CreateContextMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    struct Item {
        QString text;
        int command;
    };
    const Item items[] = {{"취소(&U)\tCtrl+Z", 57643},
                          {QString(), 0},
                          {"잘라내기(&T)\tCtrl+X", 57635},
                          {"복사(&C)\tCtrl+C", 57634},
                          {"붙여넣기(&P)\tCtrl+V", 57637}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(actions[i]->isSeparator(), items[i].command == 0) << i;
        EXPECT_EQ(actions[i]->text(), items[i].text) << i;
        if (items[i].command != 0) {
            EXPECT_EQ(actions[i]->data().toInt(), items[i].command) << i;
        }
        EXPECT_TRUE(actions[i]->isEnabled()) << i;
    }
}

TEST_F(RichEditWindowTest, TheMenuItemsRunTheirCommands) {
    const std::unique_ptr<QMenu> menu = edit_->CreateContextMenu();
    const QList<QAction*> actions = menu->actions();
    type("abc");
    edit_->selectAll();
    actions[3]->trigger();  // copy
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
    actions[2]->trigger();  // cut
    EXPECT_TRUE(edit_->toPlainText().isEmpty());
    actions[4]->trigger();  // paste
    actions[4]->trigger();
    EXPECT_EQ(edit_->toPlainText(), "abcabc");
    type("d");
    actions[0]->trigger();  // undo
    EXPECT_EQ(edit_->toPlainText(), "abcabc");
}

TEST_F(RichEditWindowTest, OnCommandRunsTheEditAndFormattingCommandsOnly) {
    type("xy");
    edit_->selectAll();
    EXPECT_TRUE(edit_->OnCommand(CRichEditCtrlEx::kCommandCopy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "xy");
    EXPECT_TRUE(edit_->OnCommand(CRichEditCtrlEx::kCommandCut));
    EXPECT_TRUE(edit_->toPlainText().isEmpty());
    EXPECT_TRUE(edit_->OnCommand(CRichEditCtrlEx::kCommandUndo));
    EXPECT_EQ(edit_->toPlainText(), "xy");
    for (const int other : {0, 32800, 32814, 57636, 57644})
        EXPECT_FALSE(edit_->OnCommand(other)) << other;
    EXPECT_EQ(edit_->toPlainText(), "xy");
}

TEST_F(RichEditWindowTest, TheRightButtonShowsTheMenuWithTheArrowCursor) {
    type("abc");
    edit_->selectAll();
    QGuiApplication::clipboard()->clear();
    const Qt::CursorShape before = edit_->viewport()->cursor().shape();
    ASSERT_NE(before, Qt::ArrowCursor);

    int shownItems = -1;
    Qt::CursorShape whileShown = before;
    // Runs inside the menu's own event loop; a second timer ends a menu
    // that never came, so the test cannot hang.
    QTimer::singleShot(0, edit_, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        shownItems = int(menu->actions().size());
        whileShown = edit_->viewport()->cursor().shape();
        menu->actions().value(3)->trigger();  // copy
        menu->close();
    });
    QTimer::singleShot(10000, edit_, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    const QPoint at = edit_->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit_->viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit_->viewport(), &event);

    EXPECT_EQ(shownItems, 5);
    EXPECT_EQ(whileShown, Qt::ArrowCursor);
    EXPECT_EQ(edit_->viewport()->cursor().shape(), before);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
}

}  // namespace
