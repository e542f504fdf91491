#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/IncomingPacketDispatcher.h"
#include "core/LinkPacketHandler.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"
#include "tests/platform/StoppedProcess.h"

using namespace platform;

namespace {

// What a window was handed, read during the call (pointers die after it).
struct Received {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    QString command;     // of a packet in lParam
    QString text;        // of a text in lParam
    QString wParamText;  // of a text in wParam
    QString entryId;     // of a directory entry in wParam
    std::optional<CopyData> copyData;
};

// How each message carries what it carries.
enum class Carries { Number, Packet, Text, EntryInWParam, TextsInBoth, CopyData };

class Recorder : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        Received r;
        r.message = message;
        r.wParam = wParam;
        r.lParam = lParam;
        switch (carries ? carries(message, wParam) : Carries::Number) {
            case Carries::Packet:
                r.command = reinterpret_cast<const _tagServerPacket*>(lParam)->command;
                break;
            case Carries::Text:
                r.text = *reinterpret_cast<const QString*>(lParam);
                break;
            case Carries::EntryInWParam:
                r.entryId = reinterpret_cast<const _tagTreeData*>(wParam)->strID;
                break;
            case Carries::TextsInBoth:
                r.wParamText = *reinterpret_cast<const QString*>(wParam);
                r.text = *reinterpret_cast<const QString*>(lParam);
                break;
            case Carries::CopyData:
                r.copyData = *copyDataFrom(lParam);
                break;
            case Carries::Number:
                break;
        }
        std::lock_guard guard(lock);
        received.push_back(r);
        return 0;
    }
    std::vector<Received> snapshot() {
        std::lock_guard guard(lock);
        return received;
    }
    std::function<Carries(std::uint32_t, std::uintptr_t)> carries;
    std::mutex lock;
    std::vector<Received> received;
};

Carries viewCarries(std::uint32_t, std::uintptr_t event) {
    switch (event) {
        case 1:   // Status
        case 2:   // Connect
        case 35:  // call delivered
            return Carries::Text;
        default:
            return Carries::Packet;
    }
}

struct FakeEnvironment : DispatchEnvironment {
    Targets targets() override { return recorded; }
    void onOrganizationEnd() override { commands.push_back("OrganizationEnd"); }
    void onFavorateEnd() override { commands.push_back("FavorateEnd"); }
    void completeLogin() override { ++completions; }
    WindowHandle findOwnWindowByTitle(const QString& title) override {
        return lookUp(ownWindowsByTitle, title);
    }
    WindowHandle findWindowByTitle(const QString& title) override {
        return lookUp(windowsByTitle, title);
    }
    static WindowHandle lookUp(const std::map<QString, WindowHandle>& windows,
                               const QString& title) {
        auto found = windows.find(title);
        return found == windows.end() ? WindowHandle() : found->second;
    }
    QString sentItemsFolder(const QString& kind) override {
        return sentFolder.isEmpty() ? QString() : sentFolder + kind + u'/';
    }
    Targets recorded;
    std::vector<QString> commands;
    int completions = 0;
    std::map<QString, WindowHandle> ownWindowsByTitle;
    std::map<QString, WindowHandle> windowsByTitle;  // this program's or a sibling's
    QString sentFolder;
};

_tagServerPacket packet(const QString& command, const QStringList& parameters) {
    return {command, kMessengerServerSocketKind, parameters};
}

// Runs `process` on a worker thread while this thread handles the windows,
// as the packet worker runs in the program: each sent message waits for the
// window.
bool onPacketWorker(const std::function<bool()>& process) {
    std::atomic<int> result{-1};
    std::thread worker([&] { result = process() ? 1 : 0; });
    const bool done = QTest::qWaitFor([&] { return result != -1; }, 20000);
    worker.join();
    EXPECT_TRUE(done);
    return result == 1;
}

}  // namespace

// The client's windows on the UI thread, the dispatcher on a worker, as in
// the program: each sent message waits for the window.
class IncomingPacketDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        CDBEmulator::Instance().Clear();
        view.carries = viewCarries;
        frame.carries = [](std::uint32_t message, std::uintptr_t event) {
            if (message == UM_POPUP_REQUEST)
                return Carries::TextsInBoth;
            // DualConnection (1) and RequestConnect (8) carry numbers.
            const bool withPacket = message == UM_NOTIFY_RECEIVE_PACKET && event != 1 && event != 8;
            return withPacket ? Carries::Packet : Carries::Number;
        };
        login.carries = [](std::uint32_t message, std::uintptr_t step) {
            if (message == UM_CONNECT_RESULT)
                return Carries::Text;
            return step == 1 || step == 7 ? Carries::Packet : Carries::Number;
        };
        tree.carries = [](std::uint32_t, std::uintptr_t) { return Carries::Text; };
        search.carries = [](std::uint32_t message, std::uintptr_t) {
            return message == UM_SEARCH_USER_PROGRESS ? Carries::Packet : Carries::Number;
        };
        picker.carries = [](std::uint32_t message, std::uintptr_t) {
            return message == UM_REBUILD_GROUP_LIST ? Carries::Text : Carries::EntryInWParam;
        };
        agent.carries = [](std::uint32_t, std::uintptr_t) { return Carries::CopyData; };
        for (auto [target, registration] : {std::pair{&frame, &frameWindow},
                                            {&view, &viewWindow},
                                            {&login, &loginWindow},
                                            {&tree, &treeWindow},
                                            {&search, &searchWindow},
                                            {&picker, &pickerWindow},
                                            {&agent, &agentWindow}})
            *registration = MessageDispatcher::instance().registerTarget(*target);
        env.recorded = {frameWindow.handle(), viewWindow.handle(),  loginWindow.handle(), {},
                        treeWindow.handle(),  searchWindow.handle()};
        env.sentFolder = temp.path() + u'/';
    }
    void TearDown() override { CDBEmulator::Instance().Clear(); }

    bool dispatch(const _tagServerPacket& p) {
        return onPacketWorker([&] { return dispatcher.Process_FromRSB(p); });
    }

    QTemporaryDir temp;
    FakeEnvironment env;
    IncomingPacketDispatcher dispatcher{env};
    Recorder frame, view, login, tree, search, picker, agent;
    WindowRegistration frameWindow, viewWindow, loginWindow, treeWindow, searchWindow, pickerWindow,
        agentWindow;
};

TEST_F(IncomingPacketDispatcherTest, EachCommandReachesItsWindowWithItsCode) {
    struct Case {
        QString command;
        QStringList parameters;
        Recorder* target;
        std::uint32_t message;
        std::uintptr_t code;
        QString carried;  // the packet's command or the text the window got
    };
    const std::vector<Case> cases = {
        {"Icon", {"kim", "2"}, &view, UM_NOTIFY_PACKET_WHISPER_INFO, 3, "Icon"},
        {"PhoneStatus", {"kim", "2"}, &view, UM_NOTIFY_PACKET_WHISPER_INFO, 26, "PhoneStatus"},
        {"Connect", {"kim", "", ""}, &view, UM_NOTIFY_PACKET_WHISPER_INFO, 2, "kim"},
        {"Status", {"바쁨"}, &view, UM_NOTIFY_PACKET_WHISPER_INFO, 1, "바쁨"},
        {"Whisper", {"kim", "a", "b", "c"}, &view, UM_NOTIFY_PACKET_WHISPER_INFO, 5, "Whisper"},
        {"WhisperEnd", {"kim", "x"}, &view, UM_NOTIFY_PACKET_WHISPER_INFO, 9, "WhisperEnd"},
        {"TFOW_Exit",
         {"kim", "1", "2", "3"},
         &view,
         UM_NOTIFY_PACKET_WHISPER_INFO,
         33,
         "TFOW_Exit"},
        {"NickName", {"kim", "철수"}, &view, UM_NOTIFY_PACKET_WHISPER_INFO, 16, "NickName"},
        // The call relays' three fields: chat key, sender, pairing number.
        {"RequestConnectVideo",
         {"1lee", "kim", "4711"},
         &view,
         UM_NOTIFY_PACKET_WHISPER_INFO,
         14,
         "RequestConnectVideo"},
        {"RequestConnectVoice",
         {"1lee", "kim", "4712"},
         &view,
         UM_NOTIFY_PACKET_WHISPER_INFO,
         15,
         "RequestConnectVoice"},
        {"RequestConnectRC",
         {"1lee", "10.0.0.5", "7001"},
         &view,
         UM_NOTIFY_PACKET_WHISPER_INFO,
         20,
         "RequestConnectRC"},
        {"SOrganization",
         {"1", "2", "3", "4", "5", "6"},
         &search,
         UM_SEARCH_USER_PROGRESS,
         1,
         "SOrganization"},
        {"WhoRU?", {}, &login, UM_NOTIFY_LOGIN_PACKET, 1, "WhoRU?"},
        {"Overflaw", {"x"}, &login, UM_NOTIFY_LOGIN_PACKET, 7, "Overflaw"},
        {"Password", {}, &login, UM_NOTIFY_LOGIN_PACKET, 2, ""},
        {"NoUser", {}, &login, UM_NOTIFY_LOGIN_PACKET, 5, ""},
        {"NoPassword", {}, &login, UM_NOTIFY_LOGIN_PACKET, 6, ""},
        {"SYSTEM", {"SYSTEMALERT", "a", "b"}, &frame, UM_NOTIFY_RECEIVE_PACKET, 5, "SYSTEM"},
        {"SYSTEM", {"GMSG", "x"}, &frame, UM_NOTIFY_RECEIVE_PACKET, 10, "SYSTEM"},
        {"SYSTEM", {"Del", "kim"}, &frame, UM_NOTIFY_RECEIVE_PACKET, 4, "SYSTEM"},
        {"OrganizationSubEnd", {"D01", "GRP"}, &tree, UM_REBUILD_GROUP_LIST, 2, "D01"},
    };
    for (const Case& c : cases) {
        c.target->received.clear();
        EXPECT_TRUE(dispatch(packet(c.command, c.parameters))) << c.command.toStdString();
        const auto got = c.target->snapshot();
        ASSERT_EQ(got.size(), 1u) << c.command.toStdString();
        EXPECT_EQ(got[0].message, c.message) << c.command.toStdString();
        EXPECT_EQ(got[0].wParam, c.code) << c.command.toStdString();
        EXPECT_EQ(got[0].command.isEmpty() ? got[0].text : got[0].command, c.carried)
            << c.command.toStdString();
    }
}

TEST_F(IncomingPacketDispatcherTest, TooFewParametersFallThroughToUnknownAndStoreNothing) {
    for (const auto& [command, parameters] :
         std::vector<std::pair<QString, QStringList>>{{"Icon", {"kim"}},
                                                      {"Whisper", {"kim", "a", "b"}},
                                                      {"RequestConnectVoice", {"1lee", "kim"}},
                                                      {"OrganizationSubEnd", {"D01"}},
                                                      {"RCVCHK", {"a", "M", "b"}},
                                                      {"SYSTEM", {"SYSTEMALERT", "a"}},
                                                      {"NoSuchWord", {"x"}}}) {
        EXPECT_FALSE(dispatch(packet(command, parameters))) << command.toStdString();
    }
    EXPECT_TRUE(view.snapshot().empty());
    EXPECT_TRUE(frame.snapshot().empty());
}

TEST_F(IncomingPacketDispatcherTest, PresenceAndPhoneStatesAreStoredAsTheServerMeansThem) {
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.AddOrganization("kim", "D01", "", "1", "김철수#과장", "1", "", "");
    struct Case {
        QString command;
        QStringList parameters;
        int state, phone;
    };
    for (const Case& c : std::vector<Case>{{"Icon", {"kim", "2"}, 2, 0},
                                           {"PhoneStatus", {"kim", "2"}, 2, 3},
                                           {"PhoneStatus", {"kim", "7"}, 2, 0},
                                           {"PhoneStatus", {"kim", "4"}, 2, 4},
                                           {"Connect", {"kim", "10.1.2.3"}, 1, 4}}) {
        dispatch(packet(c.command, c.parameters));
        _tagTreeData entry;
        ASSERT_TRUE(directory.GetUserInfoAtOrganization("kim", entry));
        EXPECT_EQ(entry.nState, c.state) << c.command.toStdString();
        EXPECT_EQ(entry.nPhoneState, c.phone) << c.command.toStdString();
    }
    _tagTreeData entry;
    directory.GetUserInfoAtOrganization("kim", entry);
    EXPECT_EQ(entry.strAddress, "10.1.2.3");
}

TEST_F(IncomingPacketDispatcherTest, CallEventsGoToThePhoneConsoleAsBlankJoinedText) {
    env.windowsByTitle[IncomingPacketDispatcher::kCallAgentTitle] = agentWindow.handle();
    dispatch(packet("DELIVERED", {"a", "b", "call-7", "d", "e", "010-1234", "2"}));
    dispatch(packet("CLEARED", {"a", "b", "call-8", "d", "ignored"}));
    const auto got = agent.snapshot();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].copyData->code, CD_CALL_DELIVERED);
    EXPECT_EQ(got[0].copyData->data, QByteArray("a b call-7 d e", 15));  // with its zero byte
    EXPECT_EQ(got[1].copyData->code, CD_CALL_CLEARED);
    EXPECT_EQ(got[1].copyData->data, QByteArray("a b call-8 d", 13));
    const auto toView = view.snapshot();
    ASSERT_EQ(toView.size(), 1u);
    EXPECT_EQ(toView[0].wParam, 35u);
    EXPECT_EQ(toView[0].text, "010-1234");
    EXPECT_EQ(IncomingPacketDispatcher::CurrentCallId(), "call-8");

    // Only a call that rings here (field 6 "2") raises the view's popup.
    for (const char* kind : {"1", "20", " 2", ""}) {
        dispatch(packet("DELIVERED", {"a", "b", "call-10", "d", "e", "010-1234", kind}));
        EXPECT_EQ(view.snapshot().size(), 1u) << kind;
    }
    EXPECT_EQ(agent.snapshot().size(), 6u) << "the phone console hears of every call";

    // Without the phone console only the call id changes.
    env.windowsByTitle.clear();
    dispatch(packet("ESTABLISHED", {"a", "b", "call-9", "d", "e"}));
    EXPECT_EQ(agent.snapshot().size(), 6u);
    EXPECT_EQ(IncomingPacketDispatcher::CurrentCallId(), "call-9");
}

TEST_F(IncomingPacketDispatcherTest, EchoedWindowIdsReachOnlyLiveWindowsOfThisProgram) {
    CDBEmulator::Instance().AddOrganization("kim", "D01", "", "1", "김철수", "1", "", "");
    const QString pickerId = pickerWindow.handle().toText();
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    link.NoteWindowedRequest("kim", pickerId);
    link.NoteWindowedRequest("D02", "GRP" + pickerId);
    link.NoteSearchRequest(searchWindow.handle());
    dispatch(packet("OrganizationSubEnd", {"kim", pickerId}));
    dispatch(packet("OrganizationSubEnd", {"D02", "GRP" + pickerId}));
    dispatch(packet("OrganizationSearchEnd", {searchWindow.handle().toText()}));
    ASSERT_EQ(picker.snapshot().size(), 2u);
    EXPECT_EQ(picker.snapshot()[0].message, UM_SEARCH_USER_RESULT_PICKER);
    EXPECT_EQ(picker.snapshot()[0].entryId, "kim");
    EXPECT_EQ(picker.snapshot()[1].message, UM_REBUILD_GROUP_LIST);
    ASSERT_EQ(search.snapshot().size(), 1u);
    EXPECT_EQ(search.snapshot()[0].message, UM_SEARCH_USER_DONE);

    // Ids of another program, dead windows and junk go nowhere, not even
    // to the bus.
    struct CountingRouter : RemoteRouter {
        std::intptr_t sendRemote(WindowHandle, std::uint32_t, std::uintptr_t,
                                 std::intptr_t) override {
            ++calls;
            return 0;
        }
        bool postRemote(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
            ++calls;
            return false;
        }
        bool isRemoteWindow(WindowHandle) override {
            ++calls;
            return false;
        }
        bool mayBeRemoteWindow(WindowHandle) override {
            ++calls;
            return false;
        }
        std::atomic<int> calls{0};
    };
    auto router = std::make_shared<CountingRouter>();
    MessageDispatcher::instance().setRemoteRouter(router);
    const std::uint32_t slot = MessageDispatcher::programSlot();
    const WindowHandle foreign = WindowHandle::make(slot == 1 ? 2 : 1, 5);
    WindowHandle dead;
    {
        Recorder gone;
        WindowRegistration r = MessageDispatcher::instance().registerTarget(gone);
        dead = r.handle();
    }
    for (const QString& id :
         {foreign.toText(), dead.toText(), QStringLiteral("99999999999"), QStringLiteral("-1")}) {
        link.NoteWindowedRequest("kim", id);
        link.NoteSearchRequest(WindowHandle::fromText(id));
        EXPECT_TRUE(dispatch(packet("OrganizationSearchEnd", {id})));
        EXPECT_TRUE(dispatch(packet("OrganizationSubEnd", {"kim", id})));
    }
    MessageDispatcher::instance().setRemoteRouter(nullptr);
    EXPECT_EQ(picker.snapshot().size(), 2u);
    EXPECT_EQ(search.snapshot().size(), 1u);
    EXPECT_EQ(router->calls, 0);
}

TEST_F(IncomingPacketDispatcherTest, AnAnswerReachesAWindowOnlyForItsOwnOutstandingRequest) {
    CDBEmulator::Instance().AddOrganization("kim", "D01", "", "1", "김철수", "1", "", "");
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    const QString pickerId = pickerWindow.handle().toText();
    const QString frameId = frameWindow.handle().toText();

    // Tags naming live windows of this program that asked for nothing.
    for (const QString& forged : {"GRP" + frameId, "GRP" + pickerId, frameId, pickerId}) {
        EXPECT_TRUE(dispatch(packet("OrganizationSubEnd", {"D01", forged})));
        EXPECT_TRUE(dispatch(packet("OrganizationSubEnd", {"kim", forged})));
    }
    // The picker asked for D02 and for kim: an answer for another id, or
    // naming the main frame, is not its answer.
    link.NoteWindowedRequest("D02", "GRP" + pickerId);
    link.NoteWindowedRequest("kim", pickerId);
    EXPECT_TRUE(dispatch(packet("OrganizationSubEnd", {"D03", "GRP" + pickerId})));
    EXPECT_TRUE(dispatch(packet("OrganizationSubEnd", {"D02", "GRP" + frameId})));
    EXPECT_TRUE(dispatch(packet("OrganizationSubEnd", {"kim", frameId})));
    EXPECT_TRUE(frame.snapshot().empty());
    EXPECT_TRUE(picker.snapshot().empty());

    // Its own answers arrive, each once.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(dispatch(packet("OrganizationSubEnd", {"D02", "GRP" + pickerId})));
        EXPECT_TRUE(dispatch(packet("OrganizationSubEnd", {"kim", pickerId})));
    }
    const auto got = picker.snapshot();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, UM_REBUILD_GROUP_LIST);
    EXPECT_EQ(got[0].wParam, 2u);
    EXPECT_EQ(got[0].text, "D02");
    EXPECT_EQ(got[1].message, UM_SEARCH_USER_RESULT_PICKER);
    EXPECT_EQ(got[1].entryId, "kim");
    EXPECT_TRUE(frame.snapshot().empty());
}

TEST_F(IncomingPacketDispatcherTest, ASearchEndReachesOnlyTheWindowThatSearched) {
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    const QString searchId = searchWindow.handle().toText();
    const QString frameId = frameWindow.handle().toText();

    // Ends naming live windows of this program that searched for nothing,
    // and a windowed "USR" request's tag, are nobody's end.
    link.NoteWindowedRequest("kim", searchId);
    for (const QString& forged : {frameId, searchId})
        EXPECT_TRUE(dispatch(packet("OrganizationSearchEnd", {forged})));
    EXPECT_TRUE(frame.snapshot().empty());
    EXPECT_TRUE(search.snapshot().empty());
    EXPECT_TRUE(link.TakeWindowedRequest("kim", searchId)) << "the USR request still waits";

    // The search window's own search ends there, once.
    link.NoteSearchRequest(searchWindow.handle());
    EXPECT_TRUE(dispatch(packet("OrganizationSearchEnd", {frameId})));
    for (int round = 0; round < 2; ++round)
        EXPECT_TRUE(dispatch(packet("OrganizationSearchEnd", {searchId})));
    const auto got = search.snapshot();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UM_SEARCH_USER_DONE);
    EXPECT_EQ(got[0].wParam, 0u);
    EXPECT_EQ(got[0].lParam, 0);
    EXPECT_TRUE(frame.snapshot().empty());
}

TEST_F(IncomingPacketDispatcherTest, ReadReceiptsAreAppendedToTheSentItemsLogAndShownOnce) {
    CDBEmulator::Instance().AddOrganization("lee", "D01", "", "1", "이영희#대리", "1", "", "");
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/SendMessage"));
    const QString key = QStringLiteral("2024년05월01일093015");
    EXPECT_TRUE(dispatch(packet("RCVCHK", {"lee", "M", key, "2024-05-01 10:00"})));
    EXPECT_TRUE(dispatch(packet("RCVCHK", {"lee", "M", key, "2024-05-01 11:00"})));
    QFile log(temp.path() + "/SendMessage/" + key + ".log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("lee:2024-05-01 10:00\r\nlee:2024-05-01 11:00\r\n"));
    const auto got = frame.snapshot();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, UM_POPUP_REQUEST);
    EXPECT_EQ(got[0].wParamText, "lee");
    EXPECT_EQ(
        got[0].text,
        QStringLiteral(
            "2024년05월01일 09시 30분에 전송한 쪽지을(를) 이영희 대리 님이 수신확인 하였습니다."));

    // A key of another form: the short sentence.
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/SendFile"));
    EXPECT_TRUE(dispatch(packet("RCVCHK", {"lee", "F", "20240501", "t"})));
    EXPECT_EQ(frame.snapshot().back().text,
              QStringLiteral("20240501에 전송한 파일을(를) 이영희 대리 님이 수신확인 하였습니다."));
}

TEST_F(IncomingPacketDispatcherTest, AReadReceiptKeyNeverLeadsOutOfItsFolder) {
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/SendMessage"));
    const QStringList before = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& key : {QStringLiteral("../../escape"), QStringLiteral("a/b"),
                               QStringLiteral(".."), QString(), QStringLiteral("2024년\\x")}) {
        EXPECT_TRUE(dispatch(packet("RCVCHK", {"lee", "M", key, "t"}))) << key.toStdString();
    }
    EXPECT_TRUE(dispatch(packet("RCVCHK", {"lee", "X", "20240501", "t"})));
    EXPECT_TRUE(frame.snapshot().empty());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(QDir(temp.path() + "/SendMessage").isEmpty());
}

// The log is read line by line, an id before the first colon: a receipt
// whose reader or time would break its lines could write receipts of
// others, so it writes nothing and shows nothing.
TEST_F(IncomingPacketDispatcherTest, AReadReceiptThatWouldWriteOtherLinesIsRefused) {
    CDBEmulator::Instance().AddOrganization("lee", "D01", "", "1", "이영희#대리", "1", "", "");
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/SendMessage"));
    const QString key = QStringLiteral("2024년05월01일093015");
    const struct {
        const char* reader;
        const char* readAt;
    } refused[] = {
        {"lee\nforged", "2024-05-01 10:00"},
        {"lee\r", "2024-05-01 10:00"},
        {"forged:2024", "2024-05-01 10:00"},
        {"", "2024-05-01 10:00"},
        {"lee", "2024-05-01 10:00\r\nforged:20240501110000"},
    };
    for (const auto& r : refused)
        EXPECT_TRUE(dispatch(packet("RCVCHK", {r.reader, "M", key, r.readAt}))) << r.reader;
    EXPECT_TRUE(frame.snapshot().empty());
    EXPECT_FALSE(QFile::exists(temp.path() + "/SendMessage/" + key + ".log"));
}

TEST_F(IncomingPacketDispatcherTest, LoginWordsRunTheirStepsOfTheDialogue) {
    dispatch(packet("OrganizationEnd", {}));
    dispatch(packet("FavorateEnd", {"x"}));
    dispatch(packet("HaveAGoodTime", {}));
    EXPECT_EQ(env.commands, (std::vector<QString>{"OrganizationEnd", "FavorateEnd"}));
    EXPECT_EQ(env.completions, 1);
}

TEST_F(IncomingPacketDispatcherTest, StoredItemsDualConnectionAndRequestConnectReachTheirServices) {
    struct Transfers : TransferServices {
        void startReceiveReserved(WindowHandle owner, bool reserved, bool notice) override {
            calls.push_back({owner, reserved, notice});
        }
        struct Call {
            WindowHandle owner;
            bool reserved, notice;
        };
        std::vector<Call> calls;
    } transfers;
    ClientServices::install(&transfers);
    dispatch(packet("RCTN", {"a", "b", "c"}));
    ClientServices::install(static_cast<TransferServices*>(nullptr));
    ASSERT_EQ(transfers.calls.size(), 1u);
    EXPECT_EQ(transfers.calls[0].owner, viewWindow.handle());
    EXPECT_FALSE(transfers.calls[0].reserved);
    EXPECT_TRUE(transfers.calls[0].notice);

    dispatch(packet("RequestConnect", {"kim", "4711"}));
    dispatch(packet("DualConnection", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.snapshot().size() == 2; }, 5000));
    EXPECT_EQ(frame.snapshot()[0].wParam, 8u);
    EXPECT_EQ(frame.snapshot()[0].lParam, 4711);  // a number, not a pointer
    EXPECT_EQ(frame.snapshot()[1].wParam, 1u);
    EXPECT_EQ(frame.snapshot()[1].lParam, 0);
}

// The relay number travels as an unsigned 32-bit decimal; one that is not
// such a number reaches nobody.
TEST_F(IncomingPacketDispatcherTest, RequestConnectCarriesEveryUnsigned32BitRelayNumber) {
    struct Case {
        const char* text;
        std::optional<std::intptr_t> number;
    };
    const Case cases[] = {
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483648},
        {"4294967295", 4294967295},
        {"4294967296", std::nullopt},
        {"99999999999", std::nullopt},
        {"-1", std::nullopt},
        {"12x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t before = frame.snapshot().size();
        dispatch(packet("RequestConnect", {"kim", c.text}));
        dispatch(packet("DualConnection", {}));  // a marker: the packet before is done
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto got = frame.snapshot();
                return got.size() > before && got.back().wParam == 1u;
            },
            5000));
        const auto got = frame.snapshot();
        if (!c.number) {
            EXPECT_EQ(got.size(), before + 1);
            continue;
        }
        ASSERT_EQ(got.size(), before + 2);
        EXPECT_EQ(got[before].wParam, 8u);
        EXPECT_EQ(got[before].lParam, *c.number);
    }
}

// ---- Windows found by title on the program's bus ----

namespace {

// A window listed on a bus under a title.
struct ListedWindow {
    ListedWindow(ProgramBus& bus, const QString& className, const QString& title,
                 Carries what) {
        recorder.carries = [what](std::uint32_t, std::uintptr_t) { return what; };
        registration = MessageDispatcher::instance().registerTarget(recorder);
        bus.addWindow(registration.handle(), className, title);
    }
    Recorder recorder;
    WindowRegistration registration;
};

}  // namespace

// The dispatcher as the program wires it, with this program's bus and, in
// the same folder, the endpoint of a sibling that sorts before it by name.
class DispatchOnTheBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        CDBEmulator::Instance().Clear();
        own = std::make_unique<ProgramBus>(folder.path());
        sibling = std::make_unique<ProgramBus>(folder.path(), QStringLiteral("0sibling"));
        ASSERT_TRUE(own->isListening());
        ASSERT_TRUE(sibling->isListening());
        own->installAsRouter();
        handler = std::make_unique<LinkPacketHandler>(CClientSocketIOAgent::Instance(), own.get());
    }
    void TearDown() override {
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished(20000);
        }
        MessageDispatcher::instance().setRemoteRouter(nullptr);
        CDBEmulator::Instance().Clear();
    }
    bool dispatch(const _tagServerPacket& p) {
        return onPacketWorker([&] { return handler->Process_FromRSB(p); });
    }

    QTemporaryDir folder;
    std::unique_ptr<ProgramBus> own, sibling;
    std::unique_ptr<LinkPacketHandler> handler;
    QProcess peer;
};

TEST_F(DispatchOnTheBusTest, UserRowsGoToThisProgramsPickerThoughASiblingsIsFoundFirst) {
    CDBEmulator::Instance().AddOrganization("kim", "D01", "", "1", "김철수", "1", "", "");
    const QString title = IncomingPacketDispatcher::kUserPickerTitle;
    ListedWindow theirs(*sibling, QStringLiteral("Tessaly_Picker"), title, Carries::EntryInWParam);
    ListedWindow mine(*own, QStringLiteral("Tessaly_Picker"), title, Carries::EntryInWParam);

    EXPECT_TRUE(dispatch(packet("UOrganization", {"kim", "D01", "", "1", "김철수", "1"})));
    const auto got = mine.recorder.snapshot();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UM_PICKER_USER_ENTRY);
    EXPECT_EQ(got[0].entryId, "kim");
    EXPECT_TRUE(theirs.recorder.snapshot().empty());

    // Without a picker of its own the row goes nowhere.
    mine.registration.reset();
    EXPECT_TRUE(dispatch(packet("UOrganization", {"kim", "D01", "", "1", "김철수", "1"})));
    EXPECT_TRUE(theirs.recorder.snapshot().empty());
}

// Both lookups of a ringing call find the phone console from what the bus
// knows, while a program that would be asked before it is stopped.
TEST_F(DispatchOnTheBusTest, CallEventsFindThePhoneConsoleWithoutAskingAStoppedSibling) {
    ProgramBus agentBus(folder.path(), QStringLiteral("zz"));  // asked after every program
    ASSERT_TRUE(agentBus.isListening());
    ListedWindow console(agentBus, QStringLiteral("Ondrel Agent"),
                         IncomingPacketDispatcher::kCallAgentTitle, Carries::CopyData);
    // A program of the suite that subscribes at our main frame and then waits.
    own->acceptFromOtherPrograms({WM_COPYDATA});
    ListedWindow mainFrame(*own, QStringLiteral("Tessaly_MainWnd"), QStringLiteral("메신저"),
                           Carries::Number);
    peer.start(QStringLiteral(TESSALY_STATUS_SUBSCRIBER),
               {folder.path(), QStringLiteral("Tessaly_MainWnd"), QStringLiteral("kim")});
    ASSERT_TRUE(peer.waitForStarted(20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mainFrame.recorder.snapshot().empty(); }, 20000));
    ASSERT_TRUE(platform::test::stopProcess(peer.processId()));

    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(dispatch(packet("DELIVERED", {"a", "b", "call-7", "d", "e", "010-1234", "2"})));
    // A call to the stopped program would wait 5 s.
    EXPECT_LT(took.elapsed(), 1000);
    const auto got = console.recorder.snapshot();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].copyData->code, CD_CALL_DELIVERED);
    platform::test::continueProcess(peer.processId());
}
