// The group-message composer as the client opens it: the factory through
// the main frame's opener, its title the skin's caption by which other
// windows find it, the painted caption with the receiver counts, the first
// receivers, entries dropped from the organisation tree, sending through the
// upload (checks, what is handed over, success and failure, the window
// while it sends), the option kept in the settings, the clipboard keys, the
// title's byte limit, files handed in, a skin change, the placement written
// at close, the picker run from the window, and a picture of it.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/mainwnd/ComposeWindowOpening.h"
#include "client/messages/CGroupMessageReceiverModifyDlg.h"
#include "client/messages/ComposeWindows.h"
#include "client/popups/PopupMessages.h"
#include "core/CIniReader.h"
#include "core/DroppedUsers.h"
#include "platform/MessageDispatcher.h"
#include "skin/SkinWindowConstants.h"
#include "tests/client/messages/GroupMessageTestSupport.h"
#include "tests/support/PicturePath.h"

namespace {

using gmsgtest::u;
using Kind = ComposeWindow::Kind;
constexpr std::uint8_t kUser = _tagGroupMessageReceiver::kUser;
constexpr std::uint8_t kDepartment = _tagGroupMessageReceiver::kDepartment;

class CSendGroupMessageFrameWndTest : public gmsgtest::GroupMessageWindowTest {
protected:
    CSendGroupMessageFrameWnd* openThroughOpener(const QStringList& users, const QString& text,
                                                 int number, const QStringList& files = {}) {
        ComposeWindowRequest request;
        request.kind = Kind::GroupMessage;
        request.recipients = users;
        request.text = text;
        request.number = number;
        request.files = files;
        ComposeWindow* window = OpenComposeWindow(&factory, configPath, nullptr, request);
        auto* composer = dynamic_cast<CSendGroupMessageFrameWnd*>(window);
        if (composer != nullptr) {
            groupWindows.append(composer);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(composer));
        }
        return composer;
    }

    static _tagTreeData entry(const char* id, int state) {
        _tagTreeData data;
        data.strID = QString::fromLatin1(id);
        data.nState = state;
        return data;
    }

    // As the organisation tree hands a dropped entry to the window part it
    // was dropped on.
    static void drop(QWidget& part, const _tagTreeData& dropped) {
        const DroppedUsers users{dropped};
        CCustomTreeCtrl::SendDroppedUsers(&part, users);
    }

    static void send(CSendGroupMessageView& view) {
        platform::sendMessage(view.handle(), platform::WM_COMMAND,
                              CSendGroupMessageView::kSendCommand, 0);
    }

    QString existingFile(const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    ComposeWindows factory;
};

TEST_F(CSendGroupMessageFrameWndTest, OpenerMakesPlacesAndShowsTheComposer) {
    setting("GroupMessageInfo", "SEND_GROUP_MESSAGE_LEFT", "30");
    setting("GroupMessageInfo", "SEND_GROUP_MESSAGE_TOP", "40");
    setting("GroupMessageInfo", "SEND_GROUP_MESSAGE_RIGHT", "630");
    setting("GroupMessageInfo", "SEND_GROUP_MESSAGE_BOTTOM", "700");
    CSendGroupMessageFrameWnd* window = openThroughOpener({"leesy", "hanmk"}, "d1", 1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind(), Kind::GroupMessage);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frameGeometry(), QRect(30, 40, 600, 660));
    CSendGroupMessageView& view = *window->GetView();
    // The department first, then the users in their order.
    EXPECT_EQ(view.ReceiverField().text(), u("*개발팀;이수영;한민규;"));
    EXPECT_TRUE(view.ReceiverField().isReadOnly());
    EXPECT_EQ(window->PaintedCaption(), u("동보 메시지 전송 (수신부서 : 1개, 수신자 : 2명)"));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// Logout, the skin chooser and the tree's drops find the window by its
// title: the skin's caption, which the shipped settings name too.
TEST_F(CSendGroupMessageFrameWndTest, TitleIsTheCaptionOthersLookFor) {
    const QString shipped =
        CIniReader(QStringLiteral(SHIPPED_MESSENGER_CONFIG))
            .GetString(QStringLiteral("OtherAppCaptionInfo"),
                       QStringLiteral("SEND_GROUP_MESSAGE_DLG_CAPTION_TEXT"), QString());
    EXPECT_EQ(shipped, u("동보 메시지 전송"));
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow();
    EXPECT_EQ(window->Title(), shipped);
    EXPECT_EQ(window->windowTitle(), CGroupListTreeCtrl::GroupMessageCaption());
}

// Without a configured caption the painted caption begins with a blank.
TEST_F(CSendGroupMessageFrameWndTest, NoCaptionPrefixLeavesTheCountsAlone) {
    setting("OtherAppCaptionInfo", "SEND_GROUP_MESSAGE_DLG_CAPTION_TEXT", QString());
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow();
    EXPECT_EQ(window->PaintedCaption(), u(" (수신부서 : 0개, 수신자 : 0명)"));
    EXPECT_EQ(window->windowTitle(), u("동보 메시지 전송"));
}

// Entries dropped from the organisation tree on any part of the window.
TEST_F(CSendGroupMessageFrameWndTest, DroppedEntriesFollowTheReceiverRules) {
    struct DropCase {
        const char* what;
        std::vector<_tagTreeData> drops;
        const char* text;
        const char* caption;
    };
    const DropCase cases[] = {
        {"a user", {entry("leesy", 1)}, "*개발팀;이수영;", "1개, 수신자 : 1명"},
        {"an offline or busy user is a user",
         {entry("parkjs", 0), entry("seojh", 5)},
         "*개발팀;박지성;서지호;",
         "1개, 수신자 : 2명"},
        {"the same user twice: one entry at the end",
         {entry("leesy", 1), entry("jungdh", 1), entry("leesy", 1)},
         "*개발팀;정다희;이수영;",
         "1개, 수신자 : 2명"},
        {"a department shown with * dropped again: - and at the end",
         {entry("leesy", 1), entry("d1", 6)},
         "이수영;-개발팀;",
         "1개, 수신자 : 1명"},
        {"a department of the other state, alone",
         {entry("d3", 7)},
         "*개발팀;-경영지원팀;",
         "2개, 수신자 : 0명"},
        {"one's own entry changes nothing", {entry("kimmj", 1)}, "*개발팀;", "1개, 수신자 : 0명"},
        {"an entry the directory does not know",
         {entry("ghost", 1)},
         "*개발팀;",
         "1개, 수신자 : 0명"},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow({}, QStringLiteral("d1"), 1);
        CSendGroupMessageView& view = *window->GetView();
        QWidget* parts[] = {&view.ReceiverField(), &view.BodyField(), &view.TitleField()};
        int next = 0;
        for (const _tagTreeData& dropped : c.drops)
            drop(*parts[next++ % 3], dropped);
        EXPECT_EQ(view.ReceiverField().text(), u(c.text));
        EXPECT_EQ(window->PaintedCaption(),
                  u("동보 메시지 전송 (수신부서 : ") + u(c.caption) + u(")"));
        window->close();
    }
}

TEST_F(CSendGroupMessageFrameWndTest, SendChecksReceiversThenTheTitle) {
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow();
    CSendGroupMessageView& view = *window->GetView();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    view.BodyField().setFocus();
    // No receiver: the title is not looked at.
    send(view);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, u("전송 실패"));
    EXPECT_EQ(prompts.lastRequest().text,
              u("동보 메시지를 수신할 사용자가 없습니다. 수신자를 추가하여 주세요."));
    EXPECT_EQ(prompts.lastRequest().icon, platform::PromptIcon::Error);
    EXPECT_TRUE(view.BodyField().hasFocus());

    drop(view.ReceiverField(), entry("leesy", 1));
    view.TitleField().setText(QStringLiteral("   \t "));
    send(view);
    ASSERT_EQ(prompts.requests().size(), 2);
    EXPECT_EQ(prompts.lastRequest().text,
              u("동보 메시지 제목을 입력하지 않으셨습니다. 제목을 입력하여 주세요."));
    EXPECT_TRUE(view.TitleField().hasFocus());
    EXPECT_TRUE(upload.requests.empty());
    EXPECT_TRUE(window->isVisible());
}

// What the upload gets, the window while it runs, and the end of a sent
// message: the success box and the window closed.
TEST_F(CSendGroupMessageFrameWndTest, ASuccessfulSendHandsEverythingOverAndCloses) {
    CSendGroupMessageFrameWnd* window =
        OpenGroupMessageWindow({QStringLiteral("leesy")}, QStringLiteral("d2"), 1);
    CSendGroupMessageView& view = *window->GetView();
    const QString first = existingFile("계획.txt", "12345");
    const QString second = existingFile("b.bin", QByteArray(300, 'x'));
    window->AddFiles({first, second});
    view.TitleField().setText(u("  주간 회의  "));
    view.BodyField().setPlainText(u("\n  안건 세 가지  \n"));
    view.UrgentBox().click();
    view.StoreBox().click();

    bool sendingSeen = false;
    bool frameDisabled = false;
    bool listRefused = false;
    bool closeRefused = false;
    upload.whileRunning = [&](const GroupMessageUploadRequest&) {
        sendingSeen = view.IsSending();
        frameDisabled = !window->isEnabled();
        QString error;
        listRefused = !view.GetFileListView().AddFile(existingFile("late.txt", "1"), error) &&
                      view.GetFileListView().GetFileCount() == 2;
        // The skin's close button: nothing while the upload runs.
        platform::sendMessage(window->GetWindowHandle(), platform::WM_COMMAND, skin::kCommandClose,
                              0);
        QCoreApplication::processEvents();
        closeRefused = window->isVisible();
    };
    send(view);
    ASSERT_EQ(upload.requests.size(), 1u);
    const GroupMessageUploadRequest& sent = upload.requests[0];
    const std::vector<_tagGroupMessageReceiver> receivers = {
        {kDepartment, QStringLiteral("d2"), u("서버팀"), 1},
        {kUser, QStringLiteral("leesy"), u("이수영"), 0},
    };
    EXPECT_EQ(sent.receivers, receivers);
    EXPECT_EQ(sent.title, u("주간 회의"));
    EXPECT_EQ(sent.body, u("안건 세 가지"));
    const std::vector<_tagGroupMessageAttachment> attachments = {
        {u("계획.txt"), first, QStringLiteral("5")},
        {QStringLiteral("b.bin"), second, QStringLiteral("300")},
    };
    EXPECT_EQ(sent.attachments, attachments);
    EXPECT_TRUE(sent.urgent);
    EXPECT_TRUE(sent.keepCopy);
    EXPECT_EQ(sent.parent, &view);
    EXPECT_TRUE(sendingSeen);
    EXPECT_TRUE(frameDisabled);
    EXPECT_TRUE(listRefused);
    EXPECT_TRUE(closeRefused);
    EXPECT_FALSE(view.IsSending());
    EXPECT_TRUE(window->isEnabled());

    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, u("전송 성공"));
    EXPECT_EQ(prompts.lastRequest().text, u("동보 메시지 전송이 성공하였습니다."));
    EXPECT_EQ(prompts.lastRequest().icon, platform::PromptIcon::Information);
    QPointer<CSendGroupMessageFrameWnd> watched(window);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
}

// A failed upload: its reason in the box, the window as it was, and a second
// send starting over with the same message.
TEST_F(CSendGroupMessageFrameWndTest, AFailedSendKeepsTheWindowForAnotherTry) {
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow({QStringLiteral("jungdh")});
    CSendGroupMessageView& view = *window->GetView();
    window->AddFiles({existingFile("a.txt", "abc")});
    view.TitleField().setText(u("공지"));
    view.BodyField().setPlainText(QStringLiteral("   "));
    upload.answer = {GroupMessageUploadResult::kIdCancel, u("서버와 연결되어 있지 않습니다.")};
    send(view);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, u("전송 실패"));
    EXPECT_EQ(prompts.lastRequest().text,
              u("동보 메시지 전송이 실패하였습니다.\r\n\r\n서버와 연결되어 있지 않습니다."));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(view.ReceiverField().text(), u("정다희;"));
    EXPECT_EQ(view.GetFileListView().GetFileCount(), 1);
    EXPECT_EQ(view.TitleField().text(), u("공지"));

    upload.answer = {GroupMessageUploadResult::kIdOk, QString()};
    send(view);
    ASSERT_EQ(upload.requests.size(), 2u);
    EXPECT_EQ(upload.requests[0].body, QString());
    EXPECT_EQ(upload.requests[1].receivers, upload.requests[0].receivers);
    EXPECT_EQ(upload.requests[1].attachments, upload.requests[0].attachments);
    EXPECT_EQ(upload.requests[1].title, u("공지"));
}

// The mailbox option starts from the settings and is written at each click.
TEST_F(CSendGroupMessageFrameWndTest, TheStoreOptionIsKeptInTheSettings) {
    setting("MessengerAppInfo", "SEND_GROUP_MESSAGE_SAVE", "True");
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow();
    CSendGroupMessageView& view = *window->GetView();
    EXPECT_TRUE(view.StoreBox().isChecked());
    EXPECT_FALSE(view.UrgentBox().isChecked());
    EXPECT_EQ(view.StoreBox().text(), u("사서함에 보관"));
    EXPECT_EQ(view.UrgentBox().text(), u("긴급 메시지"));
    const auto stored = [this] {
        return CIniReader(configPath)
            .GetString(QStringLiteral("MessengerAppInfo"),
                       QStringLiteral("SEND_GROUP_MESSAGE_SAVE"), QString());
    };
    QTest::mouseClick(&view.StoreBox(), Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("False"));
    QTest::mouseClick(&view.StoreBox(), Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("True"));
    // The urgent box writes nothing.
    QTest::mouseClick(&view.UrgentBox(), Qt::LeftButton);
    EXPECT_TRUE(view.UrgentBox().isChecked());
    EXPECT_EQ(stored(), QStringLiteral("True"));
}

// Only Ctrl with the letters V, C, X and A touch the clipboard and the
// selection; the keys whose codes equal their lower-case codes do nothing
// of the kind.
TEST_F(CSendGroupMessageFrameWndTest, OnlyTheLettersWithCtrlUseTheClipboard) {
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow();
    CSendGroupMessageView& view = *window->GetView();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    struct KeyCase {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* titleAfter;
        const char* clipboardAfter;
    };
    const KeyCase cases[] = {
        {"Ctrl+V pastes", Qt::Key_V, Qt::ControlModifier, "회의록붙임", "붙임"},
        {"Ctrl+F7 pastes nothing", Qt::Key_F7, Qt::ControlModifier, "회의록", "붙임"},
        {"Ctrl+C copies the selection", Qt::Key_C, Qt::ControlModifier, "회의록", "의록"},
        {"Ctrl+Num3 copies nothing", Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier, nullptr,
         "붙임"},
        {"Ctrl+X cuts", Qt::Key_X, Qt::ControlModifier, "회", "의록"},
        {"Ctrl+F9 cuts nothing", Qt::Key_F9, Qt::ControlModifier, "회의록", "붙임"},
    };
    for (QWidget* edit :
         {static_cast<QWidget*>(&view.TitleField()), static_cast<QWidget*>(&view.BodyField())}) {
        const bool title = edit == &view.TitleField();
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (title ? " in the title" : " in the body"));
            QApplication::clipboard()->setText(u("붙임"));
            if (title) {
                view.TitleField().setText(u("회의록"));
                view.TitleField().setSelection(1, 2);
                if (c.key == Qt::Key_V || c.key == Qt::Key_F7)
                    view.TitleField().setCursorPosition(3);
            } else {
                view.BodyField().setPlainText(u("회의록"));
                QTextCursor cursor = view.BodyField().textCursor();
                cursor.setPosition(c.key == Qt::Key_V || c.key == Qt::Key_F7 ? 3 : 1);
                if (c.key != Qt::Key_V && c.key != Qt::Key_F7)
                    cursor.setPosition(3, QTextCursor::KeepAnchor);
                view.BodyField().setTextCursor(cursor);
            }
            edit->setFocus();
            QTest::keyClick(edit, c.key, c.modifiers);
            const QString text = title ? view.TitleField().text() : view.BodyField().toPlainText();
            // A number-pad key may type its digit; it never copies.
            if (c.titleAfter != nullptr)
                EXPECT_EQ(text, u(c.titleAfter));
            EXPECT_EQ(QApplication::clipboard()->text(), u(c.clipboardAfter));
        }
        // Ctrl+A selects everything; Ctrl+Num1 does not.
        if (title)
            view.TitleField().setText(u("회의록"));
        else
            view.BodyField().setPlainText(u("회의록"));
        QTest::keyClick(edit, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
        const auto selected = [&] {
            return title ? view.TitleField().selectedText()
                         : view.BodyField().textCursor().selectedText();
        };
        EXPECT_NE(selected(), u("회의록"));
        if (title)
            view.TitleField().setText(u("회의록"));
        else
            view.BodyField().setPlainText(u("회의록"));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(selected(), u("회의록"));
    }
}

// 150 bytes in code page 949: 75 Hangul syllables, or 150 letters.
TEST_F(CSendGroupMessageFrameWndTest, TheTitleHoldsAtMost150Bytes) {
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow();
    QLineEdit& title = window->GetView()->TitleField();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    title.setFocus();
    // Typed one syllable at a time, as an input method commits them.
    for (int typed = 0; typed < 80; ++typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0xAC00)));
        QApplication::sendEvent(&title, &press);
    }
    EXPECT_EQ(title.text(), QString(75, QChar(0xAC00)));
    title.clear();
    QTest::keyClicks(&title, QString(151, u'a'));
    EXPECT_EQ(title.text(), QString(150, u'a'));
}

// Each refused file gets its own box naming it; the others are attached.
TEST_F(CSendGroupMessageFrameWndTest, FilesHandedInAreAttachedOrReportedOneByOne) {
    const QString present = existingFile("보고서.hwp", "abcdef");
    const QString missing = folder.filePath(QStringLiteral("없는.txt"));
    CSendGroupMessageFrameWnd* window =
        openThroughOpener({}, QString(), 0, {missing, present, missing + "2"});
    ASSERT_NE(window, nullptr);
    CFileListView& list = window->GetView()->GetFileListView();
    EXPECT_EQ(list.GetFilePaths(), QStringList{present});
    ASSERT_EQ(prompts.requests().size(), 2);
    EXPECT_EQ(prompts.requests()[0].caption, notetest::kAppName);
    EXPECT_TRUE(prompts.requests()[0].text.endsWith(u("\r\n\r\n파일 정보 : ") + missing));
    EXPECT_TRUE(prompts.requests()[1].text.endsWith(u("파일 정보 : ") + missing + "2"));
    EXPECT_EQ(prompts.requests()[1].icon, platform::PromptIcon::Error);
}

TEST_F(CSendGroupMessageFrameWndTest, ASkinChangeKeepsTheMessage) {
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow({QStringLiteral("leesy")});
    CSendGroupMessageView& view = *window->GetView();
    view.TitleField().setText(u("회의"));
    view.BodyField().setPlainText(u("본문"));
    platform::sendMessage(window->GetWindowHandle(), UM_SKIN_CHANGED, 0, 0);
    EXPECT_EQ(window->GetView(), &view);
    EXPECT_EQ(view.TitleField().text(), u("회의"));
    EXPECT_EQ(view.BodyField().toPlainText(), u("본문"));
    EXPECT_EQ(view.ReceiverField().text(), u("이수영;"));
    EXPECT_EQ(window->PaintedCaption(), u("동보 메시지 전송 (수신부서 : 0개, 수신자 : 1명)"));
    EXPECT_TRUE(view.SendButton().isVisible());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CSendGroupMessageFrameWndTest, ClosingWritesThePlacement) {
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow();
    window->Place(QRect(60, 70, 520, 590));
    const QRect place = window->frameGeometry();
    platform::sendMessage(window->GetView()->handle(), platform::WM_COMMAND,
                          CSendGroupMessageView::kCloseCommand, 0);
    QCoreApplication::processEvents();
    const CIniReader stored(configPath);
    const QString section = QStringLiteral("GroupMessageInfo");
    EXPECT_EQ(stored.GetInt(section, QStringLiteral("SEND_GROUP_MESSAGE_LEFT"), -1), place.left());
    EXPECT_EQ(stored.GetInt(section, QStringLiteral("SEND_GROUP_MESSAGE_TOP"), -1), place.top());
    EXPECT_EQ(stored.GetInt(section, QStringLiteral("SEND_GROUP_MESSAGE_RIGHT"), -1),
              place.left() + place.width());
    EXPECT_EQ(stored.GetInt(section, QStringLiteral("SEND_GROUP_MESSAGE_BOTTOM"), -1),
              place.top() + place.height());
}

// The receiver button runs the picker on the window's receivers; what it
// changed shows in the receiver field and the caption once it closes.
TEST_F(CSendGroupMessageFrameWndTest, ThePickerEditsTheReceiversInPlace) {
    CSendGroupMessageFrameWnd* window =
        OpenGroupMessageWindow({QStringLiteral("hanmk")}, QStringLiteral("d1"), 0);
    CSendGroupMessageView& view = *window->GetView();
    int departmentRows = -1;
    QTimer::singleShot(0, [&] {
        auto* picker =
            dynamic_cast<CGroupMessageReceiverModifyDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        departmentRows = picker->DepartmentList().topLevelItemCount();
        picker->OnRemoveAllDepartments();
        CGroupListTreeCtrl& tree = picker->Tree();
        ASSERT_TRUE(tree.SelectItem(tree.FindItem(QStringLiteral("d3"))));
        QTest::keyRelease(&tree, Qt::Key_F3);
        picker->CloseButton().click();
    });
    QTest::mouseClick(&view.AddReceiverButton(), Qt::LeftButton);
    EXPECT_EQ(departmentRows, 1);
    EXPECT_EQ(view.ReceiverField().text(), u("한민규;*경영지원팀;"));
    EXPECT_EQ(window->PaintedCaption(), u("동보 메시지 전송 (수신부서 : 1개, 수신자 : 1명)"));
}

// The logout closes the window while its picker is open: both go, and the
// picker's end touches nothing of the window.
TEST_F(CSendGroupMessageFrameWndTest, ClosingTheWindowUnderItsPickerEndsBoth) {
    CSendGroupMessageFrameWnd* window = OpenGroupMessageWindow({QStringLiteral("hanmk")});
    QPointer<CSendGroupMessageFrameWnd> watched(window);
    QPointer<QWidget> picker;
    QTimer::singleShot(0, [&] {
        picker = QApplication::activeModalWidget();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (picker)
            picker->close();
    });
    QTest::mouseClick(&window->GetView()->AddReceiverButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(picker.isNull());
}

TEST_F(CSendGroupMessageFrameWndTest, PictureOfTheComposer) {
    CSendGroupMessageFrameWnd* window =
        OpenGroupMessageWindow({QStringLiteral("leesy")}, QStringLiteral("d1"), 1);
    window->Place(QRect(0, 0, 540, 600));
    CSendGroupMessageView& view = *window->GetView();
    view.TitleField().setText(u("분기 실적 공유"));
    view.BodyField().setPlainText(u("첨부 자료를 확인하여 주세요."));
    window->AddFiles({existingFile("실적.xlsx", QByteArray(2048, 'x'))});
    QCoreApplication::processEvents();
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                   QStringLiteral("group-message-window.png")));
    // Every part the skin places lies inside the window, one below another.
    for (QWidget* part :
         {static_cast<QWidget*>(&view.TitleField()), static_cast<QWidget*>(&view.ReceiverField()),
          static_cast<QWidget*>(&view.BodyField()), static_cast<QWidget*>(&view.GetFileListView()),
          static_cast<QWidget*>(&view.SendButton())}) {
        EXPECT_TRUE(part->isVisible());
        EXPECT_FALSE(part->geometry().isEmpty());
        EXPECT_TRUE(view.rect().contains(part->geometry()));
    }
    EXPECT_LT(view.ReceiverField().geometry().bottom(), view.BodyField().geometry().top());
    EXPECT_LT(view.BodyField().geometry().bottom(), view.GetFileListView().geometry().top());
    EXPECT_LT(view.GetFileListView().geometry().bottom(), view.SendButton().geometry().top());
    // The body field is white, the view's ground is the skin's.
    const QPoint body = view.BodyField().mapTo(window, view.BodyField().rect().center());
    EXPECT_NE(picture.pixelColor(body), picture.pixelColor(view.mapTo(window, QPoint(4, 80))));
}

}  // namespace
