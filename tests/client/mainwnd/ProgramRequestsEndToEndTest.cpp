// The requests of other programs end to end: the whole main frame on a bus
// of its own, logged in to the local messenger server, and a separate
// program of the same user (helpers/ProgramRequestSender.cpp) that finds the
// frame by its class on that bus and sends it one WM_COPYDATA per run, as
// the phone console, the address book or the file manager helper would. What
// the requests do is read where it lands: the packets the server received,
// the compose and chat windows opened, the picker, the login, the log.

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "client/calls/RemoteControl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/contacts/GroupDialogs.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ProgramRequests.h"
#include "client/transfer/CGroupMessageManager.h"
#include "client/transfer/CUpDownManager.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/CUserStatusNotifyAgent.h"
#include "core/ClientMessages.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/NoticeDoubles.h"
#include "tests/client/mainwnd/RecordingComposeWindow.h"
#include "tests/client/mainwnd/RecordingWhisperFrame.h"
#include "tests/client/transfer/ScriptedRelay.h"

using namespace platform;
using namespace program_request;
using Kind = ComposeWindow::Kind;

namespace {

constexpr int kWaitMs = 20000;
const QString kUser = QStringLiteral("kimmj");

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class RecordingRemoteControl final : public RemoteControl {
public:
    bool HasSession(const QString&) override { return false; }
    void SendToRemoteProgram(const QString&, const QString&, const QString&) override {}
    void SetState(int state) override { states.push_back(state); }
    void Stop() override { ++stops; }
    int stops = 0;
    std::vector<int> states;
};

// Answers the group picker with the key a test sets (nothing: cancelled).
class ChosenGroupDialogs final : public GroupDialogs {
public:
    std::optional<std::uint32_t> ChooseGroup(PickerMode mode, const QStringList& ids) override {
        modes.push_back(mode);
        asked.append(ids.join(u','));
        return chosen;
    }
    std::optional<SendOptions> AskSendOptions(bool) override { return std::nullopt; }
    std::optional<std::uint32_t> chosen;
    std::vector<PickerMode> modes;
    QStringList asked;
};

// Keeps what a window of this program is posted: the presence notices of
// the subscriptions and the download notices.
class PostedWindow final : public MessageTarget {
public:
    struct Message {
        std::uint32_t code;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::intptr_t handleMessage(std::uint32_t code, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        messages.push_back({code, wParam, lParam});
        return 0;
    }
    std::vector<Message> of(std::uint32_t code) const {
        std::vector<Message> found;
        for (const Message& message : messages)
            if (message.code == code)
                found.push_back(message);
        return found;
    }
    std::vector<Message> messages;
    WindowRegistration registration = MessageDispatcher::instance().registerTarget(*this);
};

class ProgramRequestsEndToEndTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer(SAMPLE_ORGANISATION_TREES));
        CEnviromentInfo_::SetConfigFilePath(configPath);
        CLogFile::Instance().Open(logPath, false);
        frameBus = std::make_unique<ProgramBus>(busFolder, QStringLiteral("client"));
        ASSERT_TRUE(frameBus->isListening());
        parts.composeWindows = &composeWindows;
        parts.whisperFrames = &chats;
        parts.remoteControl = &remoteControl;
        parts.groupDialogs = &groupDialogs;
        parts.popups = &popups;
        ASSERT_NO_FATAL_FAILURE(makeFrame(frameBus.get(), &parts));
    }
    void TearDown() override {
        CGroupMessageManager::Instance().CancelAllDownloads();
        for (const RecordingWhisperFrameFactory::Made& made : chats.made)
            if (made.frame)
                made.frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete frame.data();
        frameBus.reset();
        CUserStatusNotifyAgent::Instance().RemoveAll();
        CQuarrowMessengerApp::Instance().SetArgUrl(QString());
        CLogFile::Instance().Close();
        CEnviromentInfo_::SetConfigFilePath(QString());
        TearDownMainFrameServer();
    }

    int state() const { return CQuarrowMessengerApp::Instance().GetLoginState(); }
    void logIn() {
        ASSERT_NO_FATAL_FAILURE(logInThroughPage(kUser));
        session = server->sessionOfUser(kUser);
    }

    // Runs the other program once; its answer, or nothing when it failed.
    // The frame answers on this thread, so its events run while the other
    // program waits.
    std::optional<std::intptr_t> ask(std::uintptr_t code, const QByteArray& payload,
                                     std::uintptr_t wParam = 0, bool closingZero = false) {
        QStringList arguments{QStringLiteral("--bus"),    busFolder,
                              QStringLiteral("--code"),   QString::number(code),
                              QStringLiteral("--wparam"), QString::number(wParam)};
        if (!payload.isEmpty())
            arguments << QStringLiteral("--hex") << QString::fromLatin1(payload.toHex());
        if (closingZero)
            arguments << QStringLiteral("--zero");
        QProcess sender;
        sender.start(QStringLiteral(TESSALY_PROGRAM_REQUEST_SENDER), arguments);
        if (!sender.waitForStarted(kWaitMs)) {
            ADD_FAILURE() << "the other program did not start";
            return std::nullopt;
        }
        if (!QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, kWaitMs)) {
            sender.kill();
            sender.waitForFinished(kWaitMs);
            ADD_FAILURE() << "the other program did not end";
            return std::nullopt;
        }
        const QByteArray output = sender.readAllStandardOutput().trimmed();
        if (sender.exitStatus() != QProcess::NormalExit || sender.exitCode() != 0 ||
            !output.startsWith("answer ")) {
            ADD_FAILURE() << "exit " << sender.exitCode() << ": " << output.toStdString() << " "
                          << sender.readAllStandardError().toStdString();
            return std::nullopt;
        }
        return output.mid(7).toLongLong();
    }

    QString log() const {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? Cp949Codec::decode(file.readAll()) : QString();
    }

    QString busFolder = data.filePath(QStringLiteral("run"));
    QString logPath = data.filePath(QStringLiteral("client.log"));
    std::unique_ptr<ProgramBus> frameBus;  // outlives the frame
    RecordingComposeWindowFactory composeWindows;
    RecordingWhisperFrameFactory chats;
    RecordingRemoteControl remoteControl;
    ChosenGroupDialogs groupDialogs;
    clienttest::RecordingPopups popups;
    ClientCollaborators parts;
    int session = -1;
};

// Fields go out in the order the server expects, without the framing
// characters a sender left in them; malformed and over-long requests send
// nothing. The requests run in order, the last one marks the end.
TEST_F(ProgramRequestsEndToEndTest, ServerPacketsCarryCleanFieldsAndMalformedOnesSendNothing) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const struct {
        std::uintptr_t code;
        QByteArray payload;
        std::intptr_t answer;
    } requests[] = {
        {CD_REQUEST_CONNECT_RC, "a\tb\tc", 1},
        {CD_REQUEST_CONNECT_RC, "a\tb", 1},
        {CD_REQUEST_CONNECT_RC, "x\fy\tb\tc", 1},
        {CD_REQUEST_CONNECT_RC, "a\tb\t" + QByteArray(kConnectRcBytes, 'x'), 1},
        {CD_READ_CHECK, "me\tjungdh\t1\tK9\t2026-12-28 10:00", 0},
        {CD_READ_CHECK, "me\tjungdh\t1\tK\f8\t10:\f01\f", 0},
        {CD_READ_CHECK, "me\tjungdh\t1\tK7\t", 0},
        {CD_READ_CHECK, "", 0},
        {CD_REQUEST_CONNECT_RC, "end\tb\tc", 1},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.payload.left(40).toStdString());
        EXPECT_EQ(ask(r.code, r.payload), r.answer);
    }
    ASSERT_TRUE(server->waitForPacket(session, "RequestConnectRC", kWaitMs, 3));
    EXPECT_EQ(server->packetsReceived(session, {"RequestConnectRC", "RCVCHK"}),
              (QByteArrayList{"RequestConnectRC\tc\ta\tb\f", "RequestConnectRC\tc\txy\tb\f",
                              "RCVCHK\tjungdh\t1\tK9\t2026-12-28 10:00\f",
                              "RCVCHK\tjungdh\t1\tK8\t10:01\f", "RequestConnectRC\tc\tend\tb\f"}));
    EXPECT_TRUE(
        log().contains(text("[ ERROR ] 원격제어 프록시 연결 "
                            "요청(WM_COPYDATA) Argument Invalid(2).")));
    EXPECT_EQ(log().count(QStringLiteral("(WM_COPYDATA 1)")), 1) << log().toStdString();
}

// Every request that opens a compose window, with the recipients and files
// the window was made with.
TEST_F(ProgramRequestsEndToEndTest, NoteAndFileRequestsOpenTheirWindows) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("GM_AVAILABLE:Y"));
    const QStringList twoFiles{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")};
    const struct {
        const char* name;
        std::uintptr_t code;
        QByteArray payload;
        bool closingZero;
        std::intptr_t answer;
        Kind kind;
        QStringList recipients;
        std::vector<QStringList> files;
    } cases[] = {
        {"users of the console",
         CD_SEND_MESSAGE_USERS,
         "jungdh||||hanjw||",
         true,
         0,
         Kind::Note,
         {"jungdh", "hanjw"},
         {}},
        {"file to users",
         CD_SEND_FILE_USERS,
         "jungdh||hanjw",
         false,
         0,
         Kind::File,
         {"jungdh", "hanjw"},
         {}},
        {"note to one user", CD_SEND_MESSAGE_USER, "jungdh", true, 1, Kind::Note, {"jungdh"}, {}},
        {"blank-separated list",
         CD_SEND_FILE_SPACE_LIST,
         "jungdh  hanjw ",
         true,
         1,
         Kind::File,
         {"jungdh", "hanjw"},
         {}},
        {"note window to", CD_SEND_MESSAGE_TO, "hanjw", false, 0, Kind::Note, {"hanjw"}, {}},
        {"file window to", CD_SEND_FILE_TO, "hanjw", false, 0, Kind::File, {"hanjw"}, {}},
        {"file manager's note",
         CD_SEND_MESSAGE_WINDOW,
         "||/tmp/a.txt\t/tmp/b.txt",
         false,
         0,
         Kind::Note,
         {},
         {twoFiles}},
        {"file manager's files",
         CD_SEND_FILE_WINDOW,
         "/tmp/a.txt\t/tmp/b.txt",
         false,
         0,
         Kind::File,
         {},
         {twoFiles}},
        {"files with an item to forward",
         CD_SEND_FILE_WINDOW2,
         "||/tmp/a.txt\t/tmp/b.txt",
         false,
         0,
         Kind::File,
         {},
         {twoFiles}},
        {"group message to users",
         CD_GROUP_MESSAGE_USERS,
         "jungdh||hanjw",
         false,
         0,
         Kind::GroupMessage,
         {"jungdh", "hanjw"},
         {}},
        {"group message with files",
         CD_SEND_GROUP_MESSAGE_WINDOW,
         "/tmp/a.txt\t\t/tmp/b.txt",
         false,
         0,
         Kind::GroupMessage,
         {},
         {twoFiles}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        composeWindows.made.clear();
        EXPECT_EQ(ask(c.code, c.payload, 0, c.closingZero), c.answer);
        ASSERT_EQ(composeWindows.made.size(), 1u);
        const RecordingComposeWindowFactory::Made& made = composeWindows.made[0];
        EXPECT_EQ(made.kind, c.kind);
        EXPECT_EQ(made.recipients, c.recipients);
        EXPECT_EQ(made.files, c.files);
        EXPECT_TRUE(made.calls.contains(QStringLiteral("show")));
        if (made.window)
            made.window->Close();
    }
}

TEST_F(ProgramRequestsEndToEndTest, RefusedRequestsOpenNothingAndTheirSenderStillGetsItsAnswer) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const struct {
        const char* name;
        std::uintptr_t code;
        QByteArray payload;
        std::intptr_t answer;
    } cases[] = {
        {"an id past its room", CD_SEND_MESSAGE_USER, QByteArray(kUserIdBytes + 1, 'x'), 1},
        {"a list past its room", CD_SEND_FILE_SPACE_LIST,
         "jungdh " + QByteArray(kSpaceListBytes, 'x'), 1},
        {"users past their room", CD_SEND_MESSAGE_USERS,
         "jungdh||" + QByteArray(kUserListBytes, 'x'), 0},
        {"a one-user request naming nobody", CD_SEND_MESSAGE_TO, "\t\f", 0},
        {"a note window of three parts", CD_SEND_MESSAGE_WINDOW, "/n||/a||/b", 0},
        {"group messages the server does not allow", CD_GROUP_MESSAGE_USERS, "jungdh", 0},
        {"a code that is no request", 1631, "jungdh", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask(c.code, c.payload), c.answer);
    }
    EXPECT_TRUE(composeWindows.made.empty());
    for (const std::uintptr_t code :
         {CD_SEND_MESSAGE_USER, CD_SEND_FILE_SPACE_LIST, CD_SEND_MESSAGE_USERS})
        EXPECT_EQ(log().count(QStringLiteral("(WM_COPYDATA %1)").arg(code)), 1) << code;
}

TEST_F(ProgramRequestsEndToEndTest, ChatRequestsStartChatsAndTheirCommands) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const struct {
        const char* name;
        std::uintptr_t code;
        QByteArray payload;
        std::intptr_t answer;
        QStringList participants;
        const char* call;  // asked of the new chat, or null
    } cases[] = {
        {"chat with one user", CD_START_WHISPER_USER, "jungdh", 1, {"jungdh", "kimmj"}, nullptr},
        {"remote control",
         CD_WHISPER_COMMAND_17,
         "hanjw",
         1,
         {"hanjw", "kimmj"},
         "RequestRemoteControl"},
        {"video call", CD_WHISPER_COMMAND_10, "jangmh", 1, {"jangmh", "kimmj"}, "RequestVideoChat"},
        {"chat with users",
         CD_START_WHISPER_USERS,
         "jungdh||||shinch",
         0,
         {"jungdh", "shinch", "kimmj"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chats.made.clear();
        EXPECT_EQ(ask(c.code, c.payload), c.answer);
        ASSERT_EQ(chats.made.size(), 1u);
        EXPECT_EQ(chats.made[0].participants, c.participants);
        ASSERT_TRUE(chats.made[0].frame);
        if (c.call) {
            EXPECT_TRUE(chats.made[0].frame->calls.contains(QString::fromLatin1(c.call)));
        }
        chats.made[0].frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The subscriber is told of the user's next presence change with its cookie.
TEST_F(ProgramRequestsEndToEndTest, StatusSubscriptionsAndTheLoggedInUserAreAnsweredWhileLoggedIn) {
    PostedWindow watcher;
    const QByteArray subscription = watcher.registration.handle().toText().toLatin1() + "||jungdh";
    EXPECT_EQ(ask(CD_STATUS_SUBSCRIBE, subscription), 0);
    EXPECT_EQ(ask(CD_IS_LOGGED_IN_AS, "kimmj"), 0);

    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_EQ(ask(CD_IS_LOGGED_IN_AS, "kimmj"), 1);
    EXPECT_EQ(ask(CD_IS_LOGGED_IN_AS, "kimmj", 0, true), 1);
    EXPECT_EQ(ask(CD_IS_LOGGED_IN_AS, "KIMMJ"), 0);
    const std::optional<std::intptr_t> cookie = ask(CD_STATUS_SUBSCRIBE, subscription);
    ASSERT_TRUE(cookie);
    EXPECT_GT(*cookie, 0);
    EXPECT_EQ(ask(CD_STATUS_SUBSCRIBE, subscription, 0, true), cookie);
    EXPECT_EQ(ask(CD_STATUS_SUBSCRIBE, subscription + "||x"), 0);

    ASSERT_TRUE(server->pushPresence(QStringLiteral("jungdh"), 3));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !watcher.of(UM_SUBSCRIBED_STATUS).empty(); }, kWaitMs));
    const PostedWindow::Message notice = watcher.of(UM_SUBSCRIBED_STATUS).front();
    EXPECT_EQ(notice.wParam, std::uintptr_t(*cookie));
    EXPECT_EQ(notice.lParam, 3);
}

TEST_F(ProgramRequestsEndToEndTest, LoginAsTheSameUserLogsInAnewAndAnotherUserIsOnlyStored) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_EQ(ask(CD_LOGIN_AS, "jungdh||Pw-7q9Zx||http://intra/start"), 0);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedIn);
    EXPECT_EQ(CMyInfo_::GetUserId(), kUser);
    EXPECT_EQ(CQuarrowMessengerApp::Instance().GetArgUserId(), QStringLiteral("jungdh"));
    EXPECT_EQ(CQuarrowMessengerApp::Instance().GetArgPassword(), QStringLiteral("Pw-7q9Zx"));
    EXPECT_EQ(CQuarrowMessengerApp::Instance().GetArgUrl(), QStringLiteral("http://intra/start"));
    EXPECT_TRUE(server->isOpen(session));

    EXPECT_EQ(ask(CD_LOGIN_AS, "kimmj"), 0);  // one part: nothing
    EXPECT_TRUE(server->isOpen(session));

    EXPECT_EQ(ask(CD_LOGIN_AS, "kimmj||1234"), 0);
    ASSERT_TRUE(server->waitForClosed(session, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return state() == CQuarrowMessengerApp::kLoggedIn &&
                   server->sessionOfUser(kUser) > session;
        },
        kWaitMs));
    // Neither the stored password nor the one used goes to the log.
    EXPECT_FALSE(log().contains(QStringLiteral("Pw-7q9Zx"))) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("||1234"))) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("kimmj\t1234"))) << log().toStdString();
}

TEST_F(ProgramRequestsEndToEndTest, LoginAsWhileLoggedOutLogsThatUserIn) {
    EXPECT_EQ(ask(CD_LOGIN_AS, "||jungdh||1234||"), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedIn; }, kWaitMs));
    EXPECT_EQ(CMyInfo_::GetUserId(), QStringLiteral("jungdh"));
    EXPECT_FALSE(log().contains(QStringLiteral("||1234"))) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("jungdh\t1234"))) << log().toStdString();
}

// The address book and the call agent share the frame's one picker; both
// close codes close it.
TEST_F(ProgramRequestsEndToEndTest, ThePickerOpensForTheSenderAndEitherCloseCodeClosesIt) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::uintptr_t requester = WindowHandle::make(99, 5).value();
    const struct {
        std::uintptr_t open;
        const char* titleEnd;
        std::uintptr_t close;
    } cases[] = {
        {CD_OPEN_ADDRESS_BOOK_PICKER, "주소록", CD_CLOSE_ADDRESS_BOOK_PICKER},
        {CD_OPEN_CALL_AGENT_PICKER, "OndrelAgent", CD_CLOSE_PICKER},
        {CD_OPEN_ADDRESS_BOOK_PICKER, "주소록", CD_CLOSE_PICKER},
        {CD_OPEN_CALL_AGENT_PICKER, "OndrelAgent", CD_CLOSE_ADDRESS_BOOK_PICKER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        EXPECT_EQ(ask(c.open, QByteArray(), requester), 1);
        const QPointer<CSelectUserDialog> picker = frame->GetPicker();
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->windowTitle().endsWith(text(c.titleEnd)))
            << picker->windowTitle().toStdString();
        EXPECT_EQ(ask(c.open, QByteArray(), requester), 1);
        EXPECT_EQ(frame->GetPicker(), picker.data()) << "no second picker";
        EXPECT_EQ(ask(c.close, QByteArray()), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame->GetPicker(), nullptr);
        EXPECT_FALSE(picker);
    }
}

// A requester that, told of the picked users, asks the frame at once to
// close the picker, while the picker's call to it is still under way: it
// gets the users, the close is answered and the picker goes.
class ClosingRequester final : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t code, std::uintptr_t, std::intptr_t lParam) override {
        const CopyData* record = code == WM_COPYDATA ? copyDataFrom(lParam) : nullptr;
        if (record == nullptr || record->code != CD_PICKED_USERS)
            return 0;
        picked.append(Cp949Codec::decode(record->data));
        const CopyData close{CD_CLOSE_ADDRESS_BOOK_PICKER, {}};
        closeAnswer =
            sendMessage(frame, WM_COPYDATA, registration.handle().value(), copyDataParam(close));
        return 1;
    }
    WindowHandle frame;
    QStringList picked;
    std::intptr_t closeAnswer = -1;
    WindowRegistration registration = MessageDispatcher::instance().registerTarget(*this);
};

TEST_F(ProgramRequestsEndToEndTest, ACloseAskedForFromWithinThePickersAnswerClosesIt) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ClosingRequester requester;
    requester.frame = frame->GetWindowHandle();
    frame->OpenLettanyPicker(requester.registration.handle());
    const QPointer<CSelectUserDialog> picker = frame->GetPicker();
    ASSERT_TRUE(picker);
    QTreeWidget& list = picker->UserList();
    auto* row = new QTreeWidgetItem(&list, QStringList{text("정대현"), text("개발팀"), "jungdh"});
    row->setData(0, CSelectUserDialog::kPickedNameRole, text("정대현"));
    row->setData(0, CSelectUserDialog::kPickedDepartmentRole, text("개발팀"));
    list.setCurrentItem(row);
    row->setSelected(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.data(), kWaitMs));
    const QRect place = list.visualItemRect(row);
    ASSERT_TRUE(place.isValid());
    ASSERT_TRUE(list.isVisible()) << list.width() << "x" << list.height();
    ASSERT_EQ(list.itemAt(place.center()), row) << place.x() << "," << place.y();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, place.center());

    EXPECT_EQ(requester.picked, QStringList{text("정대현:jungdh:개발팀;")});
    EXPECT_EQ(requester.closeAnswer, 1);
    EXPECT_EQ(frame->GetPicker(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.isNull(); }, kWaitMs));
}

TEST_F(ProgramRequestsEndToEndTest, TheEndOfARemoteControlProgramResetsTheState) {
    EXPECT_EQ(ask(CD_REMOTE_CONTROL_ENDED, "ignored"), 0);
    EXPECT_EQ(remoteControl.states, std::vector<int>{0});
}

// No remote-control program of an earlier login connects for the next one.
TEST_F(ProgramRequestsEndToEndTest, LoginAndLogoutEachStopTheRemoteControlPrograms) {
    EXPECT_EQ(remoteControl.stops, 0);
    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_EQ(remoteControl.stops, 1);
    frame->Logout(true, false);
    EXPECT_EQ(remoteControl.stops, 2);
}

// The download queue gets each record: the relay is asked for the record's
// message key and file name, the record's window is told under the record's
// key, and a cancel that names the key ends the download.
TEST_F(ProgramRequestsEndToEndTest, GroupMessageDownloadsReachTheRelayAndACancelEndsThem) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    relay_test::ScriptedRelay relay;
    QByteArray opener;
    std::atomic<bool> heard{false};
    relay.play([&](relay_test::ScriptedRelay& r) {
        r.acceptBesideStoredItemsFetch(
            kUser.size(), [&](relay_test::RelayConnection& connection, const QByteArray& start) {
                // The opener names the key and the file name.
                opener = start + connection.readUntil("a.txt");
                heard = true;
                connection.waitForClientClose();
            });
    });
    CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
    CServerInfo_::SetRelayPort(relay.port());
    CServerInfo_::SetP2PPort(0);
    CUpDownManager& manager = CUpDownManager::Instance();
    ASSERT_TRUE(manager.init(frame->mainView()));

    PostedWindow watcher;
    const QByteArray window = watcher.registration.handle().toText().toLatin1();
    const QByteArray records = "GK1\ta.txt\t3\t" + window + "\t/md/1.rgb\t4711\f" +
                               "GK2\tb.txt\t0\t" + window + "\f" +  // short: ends the request
                               "GK3\tc.txt\t0\t" + window + "\t/md/3.rgb\t4712";
    EXPECT_EQ(ask(CD_GROUP_MESSAGE_DOWNLOAD, records), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.load(); }, kWaitMs));
    EXPECT_EQ(ask(CD_GROUP_MESSAGE_CANCEL, "4711"), 0);
    const auto cancelled = [&] {
        for (const PostedWindow::Message& notice :
             watcher.of(CGroupMessageManager::kDownloadNotice))
            if (notice.lParam == CGroupMessageManager::kNoticeCancelled)
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(cancelled, kWaitMs));
    relay.finish();
    manager.cleanup();
    CServerInfo_::SetRelayAddress(QString());
    CServerInfo_::SetRelayPort(0);

    EXPECT_TRUE(opener.contains("GK1")) << opener.toStdString();
    EXPECT_TRUE(opener.contains("a.txt")) << opener.toStdString();
    const std::vector<PostedWindow::Message> notices =
        watcher.of(CGroupMessageManager::kDownloadNotice);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.front().lParam, CGroupMessageManager::kNoticeStarted);
    for (const PostedWindow::Message& notice : notices)
        EXPECT_EQ(notice.wParam, 4711u) << "only the first record went on";
}

// The buddy groups of the trees sample: "1" the own department's, "17"
// holds jangmh.
TEST_F(ProgramRequestsEndToEndTest, AddToMyListAsksForAGroupAndAddsOnlyNewUsers) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    CMyListTreeCtrl& tree = *frame->GetMyListTree();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree.GetGroupName(QStringLiteral("17")).isEmpty(); },
                                kWaitMs));
    const struct {
        const char* name;
        std::optional<std::uint32_t> group;
        QByteArray id;
        QString told;
        PromptIcon icon;
    } cases[] = {
        {"cancelled", std::nullopt, "jungdh", QString(), PromptIcon::None},
        {"own department", 1, "jungdh", text("[내부서]에는 사용자를 추가하실 수 없습니다."),
         PromptIcon::Error},
        {"already there", 17, "jangmh",
         text("해당 그룹에 이미 등록되어 있는 사용자(들)입니다.\r\n사용자를 "
              "내목록에 추가하는 "
              "작업이 실패하였습니다."),
         PromptIcon::Error},
        {"answered no", 17, "jungdh", text("선택하신 모든 사용자를 [협력사]에 추가하시겠습니까?"),
         PromptIcon::Question},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        groupDialogs.chosen = c.group;
        const qsizetype before = prompts.requests().size();
        if (c.icon == PromptIcon::Question)
            prompts.queueAnswer(PromptAnswer::No);
        EXPECT_EQ(ask(CD_ADD_TO_MY_LIST, c.id), 1);
        ASSERT_FALSE(groupDialogs.modes.empty());
        EXPECT_EQ(groupDialogs.modes.back(), GroupDialogs::PickerMode::Add);
        EXPECT_EQ(groupDialogs.asked.back(), QString::fromLatin1(c.id));
        const QList<PromptRequest> told = prompts.requests().mid(before);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty());
            continue;
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].text, c.told);
        EXPECT_EQ(told[0].icon, c.icon);
        EXPECT_EQ(told[0].caption, QStringLiteral("Tessaly"));
    }
    EXPECT_FALSE(tree.IsUserInGroup(QStringLiteral("17"), QStringLiteral("jungdh")));

    // A single new user asked about as "all users", then added.
    groupDialogs.chosen = 17;
    prompts.queueAnswer(PromptAnswer::Yes);
    EXPECT_EQ(ask(CD_ADD_TO_MY_LIST, "jungdh"), 1);
    ASSERT_TRUE(server->waitForPacket(session, "UserAdd", kWaitMs));
    EXPECT_TRUE(server->packetsReceived(session, {"UserAdd"}).front().contains("jungdh"));
}

// Users already in the group among new ones: the sender's program is told
// nothing is added, and nothing is.
TEST_F(ProgramRequestsEndToEndTest, AMixOfNewUsersAndUsersInTheGroupAddsNobody) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    CMyListTreeCtrl& tree = *frame->GetMyListTree();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree.GetGroupName(QStringLiteral("17")).isEmpty(); },
                                kWaitMs));
    groupDialogs.chosen = 17;
    const qsizetype before = prompts.requests().size();
    frame->AddUsersToMyListGroup({QStringLiteral("jangmh"), QStringLiteral("jungdh")});
    const QList<PromptRequest> told = prompts.requests().mid(before);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, text("이미 그룹에 등록되어 있습니다"));
    EXPECT_EQ(told[0].buttons, PromptButtons::Ok);
    EXPECT_FALSE(tree.IsUserInGroup(QStringLiteral("17"), QStringLiteral("jungdh")));
    EXPECT_TRUE(server->packetsReceived(session, {"UserAdd"}).isEmpty());
}

}  // namespace
