// The received group-message window offscreen, on messages written by the
// archive's own builders: how it opens as the main frame opens it, what it
// shows, the urgent mark (also after a re-skin), the read-marked name,
// failed loads, reply and chat through a recording host, delete, save and
// the close question, run with a download question handed to the queue,
// cancel by Ctrl+C, the context menu's entries, a picture; and a download
// on demand from the relay double over loopback through the process's
// queue and transfer manager, its notices reaching the open window and
// dropped once it has closed.
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/CRecvGroupMessageFrameWnd.h"
#include "client/messages/CRecvGroupMessageView.h"
#include "client/messages/ReceivedGroupMessageWindows.h"
#include "client/messages/ReceivedNoteHost.h"
#include "client/transfer/CMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/IMD.h"
#include "core/CIniReader.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "platform/Folders.h"
#include "tests/client/messages/GroupMessageTestFiles.h"
#include "tests/client/messages/ReceivedNoteTestSupport.h"
#include "tests/servers/relay/RelayServer.h"
#include "tests/support/PicturePath.h"

using namespace messagestest;
using namespace groupmessagetest;
using platform::PromptAnswer;
using View = CRecvGroupMessageView;
using List = CGroupMessageFileListCtrl;

namespace {

constexpr int kWaitMs = 20000;
const char* const kLoadFailed = "수신된 파일 내용을 읽는 중에 오류가 발생하였습니다.";

// A transfer manager that takes every download and starts none: the queue
// runs them and tells the window; what it is told to end is recorded.
class AcceptingTransfers final : public CGroupMessageManager::Transfers {
public:
    std::uint32_t AddClient(std::unique_ptr<CMDAsyncSocket>& socket, const QString&, int) override {
        sockets.push_back(std::move(socket));
        return transfer::kFirstTransferId + static_cast<std::uint32_t>(sockets.size());
    }
    int GetClientCloseState(std::uint32_t) override { return transfer::kOpen; }
    void SetClientConnectState(std::uint32_t, int) override {}
    bool PostSocketThreadMessage(std::uint32_t, std::intptr_t lParam) override {
        disconnected.push_back(static_cast<std::uint32_t>(lParam));
        return true;
    }
    void DeleteClient(std::uint32_t) override {}
    std::vector<std::unique_ptr<CMDAsyncSocket>> sockets;
    std::vector<std::uint32_t> disconnected;
};

class RecvGroupMessageWindowTest : public MessagesFolders {
protected:
    void SetUp() override {
        MessagesFolders::SetUp();
        const QString shipped = platform::Folders::programFolder() + QStringLiteral("Skins");
        ASSERT_TRUE(QFile::link(shipped, data.filePath(QStringLiteral("Skins"))));
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("md/rgb")));
        CMyInfo_::SetUserId(QStringLiteral("kimmj"));
        ReceivedNoteHost::Install(&host);
    }
    void TearDown() override {
        for (const QPointer<CRecvGroupMessageFrameWnd>& window : opened)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReceivedNoteHost::Install(nullptr);
        MessagesFolders::TearDown();
    }

    QString Folder() const { return MdFolder() + QStringLiteral("rgb/"); }
    QString Write(const GroupMessage& message, bool readMarked = false) {
        QString path;
        QString error;
        int sequence = 0;
        EXPECT_TRUE(CMDFile::WriteNewMDItem(
            Folder(), CMDFile::kReceiveGroupMessage, ++seconds, [&] { return ++sequence; },
            GroupMessageImage(message), readMarked, path, error))
            << error.toStdString();
        return readMarked ? path.replace(QStringLiteral("x.rgb"), QStringLiteral(".rgb")) : path;
    }
    QString Downloaded(const GroupMessage& message, const QString& name, const QByteArray& bytes) {
        const QString path = TempFolder() + message.key + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    // As the main frame opens it: made, skinned, centred and shown.
    CRecvGroupMessageFrameWnd* Open(const QString& path, CGroupMessageManager* queue = nullptr) {
        auto* window = static_cast<CRecvGroupMessageFrameWnd*>(
            ReceivedGroupMessageWindows::Instance().CreateReceived(path));
        if (window == nullptr)
            return nullptr;
        opened.push_back(window);
        if (queue != nullptr)
            window->GetView()->FileList().SetDownloadQueue(*queue);
        QString error;
        if (!window->InitializeSkin(QStringLiteral("01"), error)) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        window->Centre();
        window->Show();
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }
    static View& ViewOf(CRecvGroupMessageFrameWnd* window) { return *window->GetView(); }
    static void Settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Command(CRecvGroupMessageFrameWnd* window, int command) {
        platform::sendMessage(ViewOf(window).handle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(command), 0);
    }
    static QString State(CRecvGroupMessageFrameWnd* window, int row) {
        return ViewOf(window).FileList().topLevelItem(row)->text(List::kState);
    }

    RecordingNoteHost host;
    std::vector<QPointer<CRecvGroupMessageFrameWnd>> opened;
    quint64 seconds = 1767225600;
};

GroupMessage WithAttachments() {
    GroupMessage message;
    message.attachments = {{u("안건.txt"), 11, QString()},
                           {u("C:\\docs\\도면.bin"), 700, QString()}};
    return message;
}

// ---- opening and showing ----

TEST_F(RecvGroupMessageWindowTest, ShowsTheMessageAndFlashesUntilTheFirstTouch) {
    GroupMessage message = WithAttachments();
    message.attachments[0].localPath = Downloaded(message, u("안건.txt"), "first item\n");
    RecordingProgressPopup popup;
    auto* window = new CRecvGroupMessageFrameWnd(Write(message), popup.registration.handle());
    opened.push_back(window);
    ASSERT_TRUE(window->Create());
    QString error;
    ASSERT_TRUE(window->InitializeSkin(QStringLiteral("01"), error)) << error.toStdString();
    // Minimised, it is not activated: it waits for the user's touch.
    window->showMinimized();
    Settle();
    EXPECT_EQ(window->windowTitle(), u("동보 메시지 수신"));
    View& view = ViewOf(window);
    EXPECT_EQ(view.TitleLabel().text(), u("전사 공지"));
    EXPECT_EQ(view.SenderLabel().text(), u("보낸 사람  정다현"));
    EXPECT_EQ(view.SentTimeLabel().text(), u("보낸 시간  2026년 01월 01일 08:30:15"));
    EXPECT_EQ(view.Body().toPlainText(), u("오늘 오후 3시 전체 회의"));
    List& list = view.FileList();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(List::kName), u("안건.txt"));
    EXPECT_EQ(list.topLevelItem(0)->text(List::kState), u("수신완료"));
    EXPECT_EQ(list.topLevelItem(1)->text(List::kName), u("도면.bin"));
    EXPECT_EQ(list.topLevelItem(1)->text(List::kState), u("미수신"));
    EXPECT_TRUE(prompts.requests().isEmpty());

    EXPECT_TRUE(window->IsFlashing());
    QTest::keyClick(&view.Body(), Qt::Key_Down);
    Settle();
    EXPECT_FALSE(window->IsFlashing());
    EXPECT_EQ(popup.codes, std::vector<std::uint32_t>{platform::WM_CLOSE});
}

TEST_F(RecvGroupMessageWindowTest, AnUrgentMessageMarksTheSkinsCaptionAlsoAfterASkinChange) {
    for (const bool urgent : {false, true}) {
        GroupMessage message;
        message.urgent = urgent;
        CRecvGroupMessageFrameWnd* window = Open(Write(message));
        ASSERT_NE(window, nullptr);
        const QString expected =
            urgent ? u("동보 메시지 수신 (긴급메시지)") : u("동보 메시지 수신");
        EXPECT_EQ(window->windowTitle(), expected);
        platform::sendMessage(window->GetWindowHandle(), platform::WM_USER + 607, 0, 0);
        EXPECT_EQ(window->windowTitle(), expected);
        EXPECT_EQ(window->IsUrgent(), urgent);
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(RecvGroupMessageWindowTest, AMessageUnderItsReadMarkedNameOpensAndIsDeleted) {
    const QString path = Write(GroupMessage{}, true);
    const QString marked = CMDFile::AddMDReadMark(path);
    ASSERT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(QFileInfo::exists(marked));
    CRecvGroupMessageFrameWnd* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ViewOf(window).GetDataFilePath(), marked);
    QPointer<CRecvGroupMessageFrameWnd> alive(window);
    // No keeps it; Yes deletes the file and closes the window.
    prompts.queueAnswer(PromptAnswer::No);
    Command(window, View::kCommandDelete);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(marked));
    EXPECT_FALSE(alive.isNull());
    prompts.queueAnswer(PromptAnswer::Yes);
    Command(window, View::kCommandDelete);
    EXPECT_EQ(
        prompts.lastRequest().text,
        u("수신된 동보 메시지를 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 수신된 동보 메시지를 "
          "삭제하고, 수신 동보 메시지창은 바로 닫힙니다."));
    EXPECT_EQ(prompts.lastRequest().caption, u("Tessaly"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
    EXPECT_FALSE(QFileInfo::exists(marked));
}

TEST_F(RecvGroupMessageWindowTest, AnUnreadableMessageSaysSoAndCloses) {
    GroupMessage noSender;
    noSender.withSender = false;
    const QString wrongKind = Folder() + QStringLiteral("1767225700.rgb");
    ASSERT_TRUE(writeBytes(wrongKind, "0000000000000004abcd"));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"no file", Folder() + QStringLiteral("missing.rgb")},
        {"damaged file", wrongKind},
        {"no sender", Write(noSender)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = static_cast<CRecvGroupMessageFrameWnd*>(
            ReceivedGroupMessageWindows::Instance().CreateReceived(c.path));
        ASSERT_NE(window, nullptr);
        QPointer<CRecvGroupMessageFrameWnd> alive(window);
        opened.push_back(window);
        QString error;
        window->InitializeSkin(QStringLiteral("01"), error);
        const platform::PromptRequest box = prompts.lastRequest();
        EXPECT_EQ(box.text, u(kLoadFailed));
        EXPECT_EQ(box.caption, u("읽기 오류"));
        EXPECT_EQ(box.icon, platform::PromptIcon::Error);
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
    }
}

// Closing stores where the window stood, for the next one.
TEST_F(RecvGroupMessageWindowTest, ClosingStoresThePlacement) {
    CRecvGroupMessageFrameWnd* window = Open(Write(GroupMessage{}));
    ASSERT_NE(window, nullptr);
    window->Place(QRect(40, 50, 460, 500));
    Settle();
    const QRect place = window->frameGeometry();
    QPointer<CRecvGroupMessageFrameWnd> alive(window);
    window->Close();
    Settle();
    EXPECT_TRUE(alive.isNull());
    const CIniReader settings(configPath);
    const QString section = QStringLiteral("GroupMessageInfo");
    EXPECT_EQ(settings.GetInt(section, QStringLiteral("RECV_GROUP_MESSAGE_LEFT"), -1),
              place.left());
    EXPECT_EQ(settings.GetInt(section, QStringLiteral("RECV_GROUP_MESSAGE_TOP"), -1), place.top());
    EXPECT_EQ(settings.GetInt(section, QStringLiteral("RECV_GROUP_MESSAGE_RIGHT"), -1),
              place.left() + place.width());
    EXPECT_EQ(settings.GetInt(section, QStringLiteral("RECV_GROUP_MESSAGE_BOTTOM"), -1),
              place.top() + place.height());
    EXPECT_NE(settings.GetInt(section, QStringLiteral("RECV_GROUP_MESSAGE_RIGHT"), 0), 0);
}

// ---- reply, chat ----

TEST_F(RecvGroupMessageWindowTest, ReplyGoesToTheSenderAndClosesOnlyWhenTheNoteWindowOpened) {
    CRecvGroupMessageFrameWnd* window = Open(Write(GroupMessage{}));
    ASSERT_NE(window, nullptr);
    QPointer<CRecvGroupMessageFrameWnd> alive(window);
    Command(window, View::kCommandChat);
    EXPECT_EQ(host.chats, QStringList{u("jungdh")});
    host.replyOpens = false;
    Command(window, View::kCommandReply);
    Settle();
    EXPECT_FALSE(alive.isNull());
    host.replyOpens = true;
    Command(window, View::kCommandReply);
    EXPECT_EQ(host.replies, (QStringList{u("jungdh"), u("jungdh")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
    EXPECT_TRUE(host.forwards.isEmpty());
    EXPECT_TRUE(host.fileForwards.isEmpty());
}

// ---- save, run, cancel ----

TEST_F(RecvGroupMessageWindowTest, SavingADownloadedFileAsksWhetherToClose) {
    GroupMessage message = WithAttachments();
    message.attachments[0].localPath = Downloaded(message, u("안건.txt"), "first item\n");
    CRecvGroupMessageFrameWnd* window = Open(Write(message));
    ASSERT_NE(window, nullptr);
    QPointer<CRecvGroupMessageFrameWnd> alive(window);
    const QString target = At(QStringLiteral("saved.txt"));
    CFileListCtrl::FileDialogs dialogs;
    dialogs.chooseSavePath = [&](QWidget*, const QString&) -> std::optional<QString> {
        return target;
    };
    List& list = ViewOf(window).FileList();
    list.SetFileDialogs(dialogs);
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        list.clearSelection();
        list.topLevelItem(0)->setSelected(true);
        QFile::remove(target);
        prompts.queueAnswer(answer);
        QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(readBytes(target), QByteArray("first item\n"))
            << prompts.lastRequest().text.toStdString();
        EXPECT_EQ(prompts.lastRequest().caption, u("동보 메시지 수신창 닫기"));
        Settle();
        EXPECT_EQ(alive.isNull(), answer == PromptAnswer::Yes);
    }
}

// Yes hands the requests to the queue, whose notices come back to the list
// by its handle; Ctrl+C cancels the selected running ones only.
TEST_F(RecvGroupMessageWindowTest, RunOffersTheDownloadAndCtrlCCancelsIt) {
    AcceptingTransfers transfers;
    CGroupMessageManager queue(transfers, 500);
    CRecvGroupMessageFrameWnd* window = Open(Write(WithAttachments()), &queue);
    ASSERT_NE(window, nullptr);
    List& list = ViewOf(window).FileList();
    // Nothing downloading: Ctrl+C does nothing, and the menu greys cancel.
    list.topLevelItem(1)->setSelected(true);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(transfers.disconnected.empty());
    const auto idle = ViewOf(window).ContextMenuEntries();
    ASSERT_EQ(idle.size(), 4);
    EXPECT_EQ(idle[0], (QPair<QString, bool>{u("다운로드 취소(&C)\tCtrl+C"), false}));
    EXPECT_TRUE(idle[1].second && idle[2].second && idle[3].second);

    prompts.queueAnswer(PromptAnswer::No);
    QTest::keyClick(&list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(prompts.lastRequest().caption, u("다운로드"));
    EXPECT_TRUE(transfers.sockets.empty());
    EXPECT_EQ(list.topLevelItem(1)->text(List::kRequestId), u("500"));

    prompts.queueAnswer(PromptAnswer::Yes);
    Command(window, View::kCommandRun);
    ASSERT_EQ(transfers.sockets.size(), 1u);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return State(window, 1) == u("서버에 연결중입니다."); }, kWaitMs));
    EXPECT_EQ(State(window, 0), u("미수신"));
    EXPECT_TRUE(ViewOf(window).ContextMenuEntries()[0].second);
    // Running while it downloads says so and starts nothing more.
    Command(window, View::kCommandRun);
    EXPECT_EQ(prompts.lastRequest().caption, u("다운로드중..."));
    EXPECT_EQ(transfers.sockets.size(), 1u);

    QTest::keyClick(&ViewOf(window).Body(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(transfers.disconnected, std::vector<std::uint32_t>{transfer::kFirstTransferId + 1});
}

TEST_F(RecvGroupMessageWindowTest, APictureShowsTheSkin) {
    GroupMessage message = WithAttachments();
    message.urgent = true;
    CRecvGroupMessageFrameWnd* window = Open(Write(message));
    ASSERT_NE(window, nullptr);
    window->resize(480, 520);
    Settle();
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                               QStringLiteral("recv_group_message_window.png"))));
    View& view = ViewOf(window);
    const QPoint ground = view.mapTo(window, QPoint(4, view.height() / 2));
    EXPECT_EQ(QColor(picture.pixel(ground)), QColor(236, 241, 248));
    // The list lies below the body, both inside the view.
    const QRect body = view.Body().geometry();
    const QRect list = view.FileList().geometry();
    EXPECT_GT(body.height(), 100);
    EXPECT_GE(list.top(), body.bottom());
    EXPECT_TRUE(view.rect().contains(list));
}

// ---- a download from the relay double ----

class MainViewDouble final : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(*this);
};

class RecvGroupMessageDownloadTest : public RecvGroupMessageWindowTest {
protected:
    void SetUp() override {
        RecvGroupMessageWindowTest::SetUp();
        ASSERT_TRUE(relay.listen(0));
        CServerInfo_::SetP2PPort(0);
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(relay.port());
        ASSERT_TRUE(CUpDownManager::Instance().init(mainView.registration.handle()));
    }
    void TearDown() override {
        CUpDownManager::Instance().cleanup();
        CServerInfo_::SetRelayAddress(QString());
        CServerInfo_::SetRelayPort(0);
        RecvGroupMessageWindowTest::TearDown();
    }
    static QString RecordedPath(const QString& messagePath, int row) {
        CReceiveGroupMessageMD message(messagePath);
        QList<MDGroupFileEntry> entries;
        message.GetAttachments(entries);
        return entries.size() > row ? entries[row].strKey : QString();
    }

    MainViewDouble mainView;
    relayserver::RelayServer relay;
};

TEST_F(RecvGroupMessageDownloadTest, AnAttachmentIsFetchedOnDemandAndAClosedWindowMissesNothing) {
    GroupMessage message;
    message.attachments = {{u("안건.txt"), 23, QString()}, {u("도면.bin"), 700, QString()}};
    const QByteArray first = "first item\nsecond item\n";
    const QByteArray second(700, 'z');
    relay.keepAttachment(message.key, u("안건.txt"), first);
    relay.keepAttachment(message.key, u("도면.bin"), second);
    const QString path = Write(message);
    const QString firstPath = TempFolder() + message.key + u("/안건.txt");

    CRecvGroupMessageFrameWnd* window = Open(path);
    ASSERT_NE(window, nullptr);
    List& list = ViewOf(window).FileList();
    list.topLevelItem(0)->setSelected(true);
    prompts.queueAnswer(PromptAnswer::Yes);
    Command(window, View::kCommandRun);
    ASSERT_TRUE(QTest::qWaitFor([&] { return State(window, 0) == u("수신완료"); }, kWaitMs))
        << State(window, 0).toStdString();
    EXPECT_EQ(list.topLevelItem(0)->text(List::kPath), firstPath);
    EXPECT_EQ(readBytes(firstPath), first);
    EXPECT_EQ(RecordedPath(path, 0), firstPath);
    // The next run opens it where it lies.
    prompts.queueAnswer(PromptAnswer::Yes);
    Command(window, View::kCommandRun);
    EXPECT_EQ(Opened(1), QStringList{firstPath});

    // The second is asked for, then the window closes at once: the queue
    // goes on, its notices for the closed list are dropped, and the message
    // file names the file when the window opens again.
    list.clearSelection();
    list.topLevelItem(1)->setSelected(true);
    prompts.queueAnswer(PromptAnswer::Yes);
    Command(window, View::kCommandRun);
    delete window;
    const QString secondPath = TempFolder() + message.key + u("/도면.bin");
    ASSERT_TRUE(QTest::qWaitFor([&] { return RecordedPath(path, 1) == secondPath; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return CGroupMessageManager::Instance().RunningDownloads().empty(); }, kWaitMs));
    Settle();
    EXPECT_EQ(readBytes(secondPath), second);
    CRecvGroupMessageFrameWnd* again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(State(again, 1), u("수신완료"));
    EXPECT_EQ(ViewOf(again).FileList().topLevelItem(1)->text(List::kPath), secondPath);
}

}  // namespace
