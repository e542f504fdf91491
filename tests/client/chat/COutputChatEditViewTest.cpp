// The conversation output as a window: its menu, the keys it keeps for
// itself, RTF inserted at the selection and files dropped on it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "core/CMyInfo_.h"

namespace {

// The chat view as the output sees it: where dropped files go.
class RecordingChatView : public WhisperView, public ChatInputOwner {
public:
    void ClearInput() override {}
    void SetFocusToInput() override {}
    void InsertEmoticon(const QString&) override {}
    void GetParticipants(QStringList&) override {}
    void SendDroppedFiles(const QStringList& recipientIds,
                          const QStringList& droppedPaths) override {
        ++offers;
        recipients = recipientIds;
        paths = droppedPaths;
    }
    int offers = 0;
    QStringList recipients;
    QStringList paths;
};

// A chat frame with its participants and, when given, its view.
class ParticipantsFrame : public WhisperFrame {
public:
    bool Create() override { return true; }
    bool InitializeSkin(const QString&, QString&) override { return true; }
    void SetOpacity(int) override {}
    QRect WindowRect() const override { return {}; }
    void MoveWindowTo(const QPoint&) override {}
    void SetWindowRect(const QRect&) override {}
    void ShowMaximized() override {}
    void ShowWindow() override {}
    void HideWindow() override {}
    void Minimize() override {}
    void BringToFront() override {}
    void UpdateTitle() override {}
    void StartFlash() override {}
    void SetPopupId(platform::WindowHandle) override {}
    platform::WindowHandle GetWindowHandle() const override { return {}; }
    void SetMainView(CMainView&) override {}
    QString GetChatKey() const override { return {}; }
    void SetChatKey(const QString&) override {}
    QStringList GetParticipants() const override { return participants; }
    WhisperView* GetWhisperView() const override { return view; }
    platform::WindowHandle GetWhisperViewWindow() const override { return {}; }
    void OnUserLogout(const QString&, int) override {}
    bool GetTfowReceivePath(_tagTFOWReceivePath&) override { return false; }
    void RequestVideoChat() override {}
    void RequestVoiceChat() override {}
    void RequestRemoteControl() override {}
    void ReceiveChatMessage(const QString&, const QString&, const QString&, int) override {}
    void ReceiveAbsenceMessage(const QString&, const QString&, const QString&) override {}
    void UserJoined(const QString&, const QString&) override {}
    void AddParticipants(const QString&, const QString&) override {}
    void UserLeft(const QString&) override {}
    void OnUserTyping(const QString&, int) override {}
    void OnVideoChatRequested(const QString&) override {}
    void OnVoiceChatRequested(const QString&) override {}
    void StopVideoChat(const QString&, const QString&) override {}
    void StopVoiceChat(const QString&, const QString&) override {}
    void StartVideoChat(const QString&, const QString&) override {}
    void StartVoiceChat(const QString&, const QString&) override {}
    void OnRemoteControlRequested(const QString&) override {}
    void OnRemoteControlAccepted(const QString&) override {}
    void OnRemoteControlRefused(const QString&, int, const QString&) override {}
    void OnFileTransferOffered(const QString&, const std::vector<WhisperOfferedFile>&) override {}
    void OnFileTransferAccepted(const QString&, int, int) override {}
    void OnTfowTransferResult(const QString&, int, int, int, const QString&) override {}

    QStringList participants;
    WhisperView* view = nullptr;
};

class COutputChatEditViewTest : public ::testing::Test {
protected:
    COutputChatEditViewTest() {
        CMyInfo_::SetUserId("me");
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        output = new COutputChatEditView(&window);
        layout->addWidget(output);
    }
    ~COutputChatEditViewTest() override { CMyInfo_::SetUserId({}); }

    void ShowFocused() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        output->setFocus();
    }

    // Drops the files on the output as the desktop would.
    void DropFiles(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPoint at = output->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(output->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(output->viewport(), &drop);
    }

    QWidget window;
    COutputChatEditView* output = nullptr;
};

TEST_F(COutputChatEditViewTest, IsReadOnlyAndItsMenuCopiesAndSelectsAll) {
    EXPECT_TRUE(output->isReadOnly());
    output->setPlainText("first line\nsecond line");
    const std::unique_ptr<QMenu> menu = output->CreateContextMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "복사");
    EXPECT_EQ(actions[0]->data().toInt(), chat::kOutputCopyCommand);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "모두 선택");
    EXPECT_EQ(actions[2]->data().toInt(), chat::kOutputSelectAllCommand);
    // The menu belongs to the chat's top-level window.
    EXPECT_EQ(menu->parentWidget(), output->window());

    actions[2]->trigger();
    EXPECT_EQ(output->textCursor().selectedText(),
              QString("first line") + QChar::ParagraphSeparator + "second line");
    QApplication::clipboard()->clear();
    actions[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "first line\nsecond line");
}

TEST_F(COutputChatEditViewTest, CommandsOfTheFrameReachTheOutput) {
    output->setPlainText("words");
    EXPECT_TRUE(output->OnCommand(chat::kOutputSelectAllCommand));
    EXPECT_EQ(output->textCursor().selectedText(), "words");
    QApplication::clipboard()->clear();
    EXPECT_TRUE(output->OnCommand(chat::kEditCopyCommand));
    EXPECT_EQ(QApplication::clipboard()->text(), "words");
    EXPECT_FALSE(output->OnCommand(chat::kEditPasteCommand));
    EXPECT_EQ(output->toPlainText(), "words");
}

TEST_F(COutputChatEditViewTest, CtrlCAndCtrlAActInTheOutputWhateverTheWindowBindsToThem) {
    int windowCopies = 0;
    int windowSelects = 0;
    auto* copyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), &window);
    QObject::connect(copyShortcut, &QShortcut::activated, [&] { ++windowCopies; });
    auto* selectShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), &window);
    QObject::connect(selectShortcut, &QShortcut::activated, [&] { ++windowSelects; });
    output->setPlainText("conversation text");
    ShowFocused();

    QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(output->textCursor().selectedText(), "conversation text");
    QApplication::clipboard()->clear();
    QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "conversation text");
    EXPECT_EQ(windowCopies, 0);
    EXPECT_EQ(windowSelects, 0);
    // Typing does not change a read-only conversation.
    QTest::keyClicks(output, "xyz");
    EXPECT_EQ(output->toPlainText(), "conversation text");
}

TEST_F(COutputChatEditViewTest, InsertsRtfAtTheSelection) {
    output->setPlainText("before after");
    QTextCursor cursor = output->textCursor();
    cursor.setPosition(7);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    output->setTextCursor(cursor);
    EXPECT_TRUE(output->InsertRtf("{\\rtf1\\ansi {\\b bold}}"));
    EXPECT_EQ(output->toPlainText(), "before bold");
    EXPECT_EQ(output->document()->find("bold").charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(output->InsertRtf("plain words"));
    EXPECT_EQ(output->toPlainText(), "before bold");
    // What is shown goes back out as RTF.
    EXPECT_TRUE(output->GetRtfText().contains("bold"));
}

TEST_F(COutputChatEditViewTest, DroppedFilesAreOfferedToEveryoneButTheOwnUser) {
    ParticipantsFrame frame;
    RecordingChatView view;
    frame.participants = {"kim", "me", "lee"};
    frame.view = &view;
    output->SetFrame(&frame);
    output->setPlainText("text");

    DropFiles({"/tmp/a.txt", "/tmp/b.png"});
    EXPECT_EQ(view.offers, 1);
    EXPECT_EQ(view.recipients, QStringList({"kim", "lee"}));
    EXPECT_EQ(view.paths, QStringList({"/tmp/a.txt", "/tmp/b.png"}));
    // A drop never enters the conversation's text.
    EXPECT_EQ(output->toPlainText(), "text");
}

TEST_F(COutputChatEditViewTest, DropsWithoutFrameOrViewAreIgnored) {
    DropFiles({"/tmp/a.txt"});  // no frame
    ParticipantsFrame frame;
    frame.participants = {"kim", "me"};
    output->SetFrame(&frame);
    DropFiles({"/tmp/a.txt"});  // a frame without its view
    RecordingChatView view;
    frame.view = &view;
    QMimeData text;
    text.setText("dragged words");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(output->viewport(), &drop);
    EXPECT_EQ(view.offers, 0);
    EXPECT_TRUE(output->toPlainText().isEmpty());
}

}  // namespace
