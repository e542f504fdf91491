// The main view's server events: which fields each event reads, what the
// chat of a known key is told, how a peer's first message opens a hidden,
// flashing chat, which events a chat without a window ignores or answers at
// once, and one chat message pushed by the local server through the real
// link to an open chat.
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/calls/RemoteControl.h"
#include "client/calls/VoiceVideoCalls.h"
#include "client/chat/WhisperFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/LoginPageView.h"
#include "client/mainwnd/MainViewServerEvents.h"
#include "client/mainwnd/WhisperRegistry.h"
#include "client/popups/PopupFactory.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "core/ClientMessages.h"
#include "core/ServerPacket.h"
#include "core/TextCipher.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinManager.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"

using namespace platform;
using Event = MainViewServerEvents::Event;

namespace {

constexpr int kWaitMs = 20000;
const char* const kMe = "kimmj";
const char* const kPeer = "leesy";

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString enciphered(const QString& plain) {
    QString cipher;
    SeedEncryptString(plain, cipher);
    return cipher;
}

_tagServerPacket packet(const char* command, const QStringList& fields) {
    return {QString::fromLatin1(command), kMessengerServerSocketKind, fields};
}

class RecordingFrameFactory;

// A chat frame that writes down every call it gets, one line each:
// "Name(argument|argument)". WM_CLOSE takes its key out of the register,
// as a closing chat view does.
class RecordingFrame final : public WhisperFrame, public MessageTarget {
public:
    RecordingFrame(RecordingFrameFactory& factory, QStringList participants, bool hidden,
                   bool createFails)
        : participants(std::move(participants)),
          hidden(hidden),
          m_factory(factory),
          m_createFails(createFails) {}

    bool Create() override;
    bool InitializeSkin(const QString&, QString& errorText) override {
        if (skinFails)
            errorText = QStringLiteral("no skin");
        return !skinFails;
    }
    void SetOpacity(int) override {}
    QRect WindowRect() const override { return QRect(0, 0, 400, 300); }
    void MoveWindowTo(const QPoint&) override {}
    void SetWindowRect(const QRect&) override {}
    void ShowMaximized() override {}
    void ShowWindow() override { shown = true; }
    void HideWindow() override { shown = false; }
    void Minimize() override { record("Minimize"); }
    void BringToFront() override {}
    void UpdateTitle() override {}
    void StartFlash() override { record("StartFlash"); }
    void SetPopupId(WindowHandle popup) override {
        record("SetPopupId", {QString::number(popup.value())});
    }
    WindowHandle GetWindowHandle() const override { return m_window.handle(); }

    void SetMainView(CMainView& view) override { m_view = &view; }
    QString GetChatKey() const override { return key; }
    void SetChatKey(const QString& newKey) override { key = newKey; }
    QStringList GetParticipants() const override { return participants; }
    WhisperView* GetWhisperView() const override { return nullptr; }
    WindowHandle GetWhisperViewWindow() const override { return {}; }
    void OnUserLogout(const QString&, int) override {}
    bool GetTfowReceivePath(_tagTFOWReceivePath&) override { return false; }
    void RequestVideoChat() override {}
    void RequestVoiceChat() override {}
    void RequestRemoteControl() override {}

    void ReceiveChatMessage(const QString& a, const QString& b, const QString& sender,
                            int flags) override {
        record("ReceiveChatMessage", {a, b, sender, QString::number(flags)});
    }
    void ReceiveAbsenceMessage(const QString& font, const QString& message,
                               const QString& sender) override {
        record("ReceiveAbsenceMessage", {font, message, sender});
    }
    void UserJoined(const QString& t, const QString& s) override { record("UserJoined", {t, s}); }
    void AddParticipants(const QString& t, const QString& s) override {
        record("AddParticipants", {t, s});
    }
    void UserLeft(const QString& userId) override { record("UserLeft", {userId}); }
    void OnUserTyping(const QString& userId, int flags) override {
        record("OnUserTyping", {userId, QString::number(flags)});
    }
    void OnVideoChatRequested(const QString& s) override { record("OnVideoChatRequested", {s}); }
    void OnVoiceChatRequested(const QString& s) override { record("OnVoiceChatRequested", {s}); }
    void StopVideoChat(const QString& s, const QString& r) override {
        record("StopVideoChat", {s, r});
    }
    void StopVoiceChat(const QString& s, const QString& r) override {
        record("StopVoiceChat", {s, r});
    }
    void StartVideoChat(const QString& s, const QString& t) override {
        record("StartVideoChat", {s, t});
    }
    void StartVoiceChat(const QString& s, const QString& t) override {
        record("StartVoiceChat", {s, t});
    }
    void OnRemoteControlRequested(const QString& s) override {
        record("OnRemoteControlRequested", {s});
    }
    void OnRemoteControlAccepted(const QString& s) override {
        record("OnRemoteControlAccepted", {s});
    }
    void OnRemoteControlRefused(const QString& s, int number, const QString& t) override {
        record("OnRemoteControlRefused", {s, QString::number(number), t});
    }
    void OnFileTransferOffered(const QString& s,
                               const std::vector<WhisperOfferedFile>& files) override {
        QStringList listed;
        for (const WhisperOfferedFile& f : files) {
            listed.append(QStringLiteral("%1:%2:%3:%4")
                              .arg(f.number)
                              .arg(f.fileName)
                              .arg(f.size)
                              .arg(f.sequence));
        }
        record("OnFileTransferOffered", {s, listed.join(u',')});
    }
    void OnFileTransferAccepted(const QString& s, int number, int sequence) override {
        record("OnFileTransferAccepted", {s, QString::number(number), QString::number(sequence)});
    }
    void OnTfowTransferResult(const QString& s, int first, int second, int third,
                              const QString& t) override {
        record("OnTfowTransferResult",
               {s, QString::number(first), QString::number(second), QString::number(third), t});
    }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        if (message == WM_CLOSE && m_view) {
            m_view->RemoveWhisperView(this);
            closed = true;
        }
        return 0;
    }

    QStringList participants;
    bool hidden = false;
    bool shown = false;
    bool closed = false;
    bool skinFails = false;
    QString key;
    QStringList calls;

private:
    void record(const char* name, const QStringList& arguments = {}) {
        calls.append(QString::fromLatin1(name) + u'(' + arguments.join(u'|') + u')');
    }

    RecordingFrameFactory& m_factory;
    bool m_createFails = false;
    CMainView* m_view = nullptr;
    WindowRegistration m_window;
};

// Keeps every frame whose window was made (such a frame owns itself in the
// program; here the factory ends them with the test).
class RecordingFrameFactory final : public WhisperFrameFactory {
public:
    std::unique_ptr<WhisperFrame> CreateFrame(const QStringList& participants,
                                              bool hidden) override {
        ++requests;
        auto frame = std::make_unique<RecordingFrame>(*this, participants, hidden, createFails);
        frame->skinFails = skinFails;
        return frame;
    }
    void adopt(RecordingFrame* frame) { made.emplace_back(frame); }
    RecordingFrame* last() const { return made.empty() ? nullptr : made.back().get(); }

    int requests = 0;
    bool createFails = false;
    bool skinFails = false;
    std::vector<std::unique_ptr<RecordingFrame>> made;
};

bool RecordingFrame::Create() {
    if (m_createFails)
        return false;
    m_window = MessageDispatcher::instance().registerTarget(*this);
    m_factory.adopt(this);
    return true;
}

class RecordingPopups final : public PopupFactory {
public:
    struct Shown {
        QString text;
        WindowHandle window;  // the chat frame's, or none
        QString userId;       // of a login popup
    };
    void Initialize() override { ++initializations; }
    void CloseAll() override { ++closeAlls; }
    platform::WindowHandle ShowMessagePopup(const ReceivingItem&) override { return {}; }
    platform::WindowHandle ShowFilePopup(const ReceivingItem&) override { return {}; }
    void BroadcastSkinChanged() override {}
    WindowHandle ShowWhisperPopup(const QString& t, WindowHandle frame) override {
        whisper.push_back({t, frame, {}});
        return WindowHandle(static_cast<std::uint32_t>(9000 + whisper.size()));
    }
    WindowHandle ShowLoginPopup(const QString& t, const QString& userId) override {
        login.push_back({t, {}, userId});
        return WindowHandle(1);
    }
    WindowHandle ShowSystemNotifyPopup(const SystemNotice&) override { return {}; }
    WindowHandle ShowNotifyEdPopup(const RelayedAlert&) override { return {}; }
    WindowHandle ShowGroupMessagePopup(const QString&, const QString&, bool) override { return {}; }
    WindowHandle ShowUpgradePopup() override { return {}; }
    bool IsUpgradePopupOpen() const override { return false; }
    WindowHandle ShowReadConfirmPopup(const QString&, const QString&) override { return {}; }
    WindowHandle ShowTextPopup(const QString&) override { return {}; }
    void PlayEventSound(int) override {}

    int initializations = 0;
    int closeAlls = 0;
    std::vector<Shown> whisper;
    std::vector<Shown> login;
};

class FakeCalls final : public VoiceVideoCalls {
public:
    int GetCurrentChat(QString& peer) override {
        peer = state == kNoCall ? QString() : QStringLiteral("parkjh");
        return state;
    }
    int GetStatus() override { return status; }
    int state = kNoCall;
    int status = kServiceClosed;
};

class RecordingRemoteControl final : public RemoteControl {
public:
    bool HasSession(const QString& chatKey) override { return sessions.contains(chatKey); }
    void SendToRemoteProgram(const QString& a, const QString& b, const QString& c) override {
        sent.append(a + u'|' + b + u'|' + c);
    }
    void SetState(int state) override { states.push_back(state); }
    void Stop() override { ++stops; }
    int stops = 0;
    QStringList sessions;
    QStringList sent;
    std::vector<int> states;
};

class RecordingTargets final : public MainViewEventTargets {
public:
    void SetMyInfo(const QString& t) override { record("SetMyInfo", {t}); }
    void UpdateUserStatus(const QString& id, const QString& state,
                          const QString& presence) override {
        record("UpdateUserStatus", {id, state, presence});
    }
    void UpdateUserNickName(const QString& id, const QString& nick) override {
        record("UpdateUserNickName", {id, nick});
    }
    void SetUserPhoneState(const QString& id, int state) override {
        record("SetUserPhoneState", {id, QString::number(state)});
    }
    void CompleteLogin() override { record("CompleteLogin"); }
    void OnUserLogin(const QString& id) override { record("OnUserLogin", {id}); }
    QStringList calls;

private:
    void record(const char* name, const QStringList& arguments = {}) {
        calls.append(QString::fromLatin1(name) + u'(' + arguments.join(u'|') + u')');
    }
};

}  // namespace

// The handler over a real chat register (inside an unskinned main view) with
// recording frames, popups and managers, and no server link.
class MainViewServerEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        setPrompt(&prompts);
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        // Unknown users are asked of the server; with no link no time need pass.
        directory.SetFetchPause([](std::chrono::milliseconds) {});
        CMyInfo_::SetUserId(QString::fromLatin1(kMe));
        directory.AddOrganization(QString::fromLatin1(kMe), "D110", {}, "1",
                                  text("김민준:kimmj#팀장"));
        directory.AddOrganization(QString::fromLatin1(kPeer), "D110", {}, "1",
                                  text("이서연#대리#인사팀"));
        view = std::make_unique<CMainView>(host, configPath);
        view->Whispers().SetFrameFactory(&frames);
        events = std::make_unique<MainViewServerEvents>(targets, view->Whispers(), collaborators);
    }
    void TearDown() override {
        events.reset();
        if (view)
            view->CloseAllWhispers();
        view.reset();
        setPrompt(nullptr);
        CDBEmulator::Instance().SetFetchPause(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        CMyInfo_::SetMyState(0);
        CMyInfo_::SetOwnPhoneState(1);
    }

    void deliver(std::uintptr_t event, const _tagServerPacket& p) {
        events->OnNotifyPacketWhisperInfo(event, reinterpret_cast<std::intptr_t>(&p));
    }
    // A chat with the peer under `key`, shown, with its calls so far forgotten.
    RecordingFrame& openChat(const QString& key, const QString& peer = QString::fromLatin1(kPeer)) {
        bool reused = false;
        WhisperFrame* frame = view->Whispers().OpenWhisper(key, {peer}, true, &reused);
        EXPECT_NE(frame, nullptr);
        auto* recording = static_cast<RecordingFrame*>(frame);
        recording->calls.clear();
        return *recording;
    }
    WhisperRegistry& registry() { return view->Whispers(); }

    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    ScriptedPrompt prompts;
    RecordingMainViewHost host;
    RecordingFrameFactory frames;
    RecordingPopups popups;
    FakeCalls calls;
    RecordingRemoteControl remoteControl;
    ClientCollaborators collaborators{&frames, &popups, &calls, &remoteControl, nullptr, nullptr};
    RecordingTargets targets;
    std::unique_ptr<CMainView> view;
    std::unique_ptr<MainViewServerEvents> events;
};

TEST_F(MainViewServerEventsTest, TheMainViewClosesEveryPopupWhenItGoes) {
    view->SetCollaborators(collaborators);
    EXPECT_EQ(popups.closeAlls, 0);
    view->CloseAllWhispers();
    view.reset();
    EXPECT_EQ(popups.closeAlls, 1);
}

TEST_F(MainViewServerEventsTest, EachChatEventReachesTheOpenChatOfItsKeyWithItsFields) {
    const QString key = QStringLiteral("1kimmj");
    const struct Case {
        std::uintptr_t event;
        _tagServerPacket packet;
        QString call;
    } cases[] = {
        {Event::kWhisper,
         packet("Whisper", {kPeer, enciphered(text("안녕하세요")), enciphered("F1"), key}),
         text("ReceiveChatMessage(안녕하세요|F1|leesy|0)")},
        {Event::kWhisperInvite, packet("WhisperInvite", {kPeer, "choiyj", key}),
         "UserJoined(choiyj|leesy)"},
        {Event::kWhisperJoin, packet("WhisperJoin", {kPeer, "choiyj#parkjh", key}),
         "AddParticipants(choiyj#parkjh|leesy)"},
        {Event::kWhisperInfo, packet("WhisperInfo", {kPeer, key, "INPUTSTART"}),
         "OnUserTyping(leesy|0)"},
        {Event::kWhisperEnd, packet("WhisperEnd", {kPeer, key}), "UserLeft(leesy)"},
        {Event::kVideoChatRequest, packet("VideoChatRequest", {kPeer, key}),
         "OnVideoChatRequested(leesy)"},
        {Event::kVoiceChatRequest, packet("VoiceChatRequest", {kPeer, key}),
         "OnVoiceChatRequested(leesy)"},
        {Event::kVideoExit, packet("VideoExit", {kPeer, key + "::2"}), "StopVideoChat(leesy|2)"},
        {Event::kVoiceExit, packet("VoiceExit", {kPeer, key + "::3::x"}), "StopVoiceChat(leesy|3)"},
        {Event::kVoiceExit, packet("VoiceExit", {kPeer, key + "::::x"}), "StopVoiceChat(leesy|)"},
        // A plain refusal or hang-up has no reason and no "::".
        {Event::kVideoExit, packet("VideoExit", {kPeer, key}), "StopVideoChat(leesy|)"},
        {Event::kVoiceExit, packet("VoiceExit", {kPeer, key + "::"}), "StopVoiceChat(leesy|)"},
        {Event::kRequestConnectVideo, packet("RequestConnectVideo", {key, kPeer, "4711"}),
         "StartVideoChat(leesy|4711)"},
        // The relay's pairing number is the last of the three fields.
        {Event::kRequestConnectVoice, packet("RequestConnectVoice", {key, kPeer, "4712"}),
         "StartVoiceChat(leesy|4712)"},
        {Event::kRCRequest, packet("RCRequest", {kPeer, key}), "OnRemoteControlRequested(leesy)"},
        {Event::kRCRequestAccept, packet("RCRequestAccept", {kPeer, key}),
         "OnRemoteControlAccepted(leesy)"},
        {Event::kRCExit, packet("RCExit", {kPeer, " 12abc", key, text("거절")}),
         text("OnRemoteControlRefused(leesy|12|거절)")},
        {Event::kWhisperOutMessageRS,
         packet("WhisperOutMessageRS",
                {kPeer, enciphered("00000100"), enciphered(text("자리에 없습니다")), key}),
         text("ReceiveAbsenceMessage(00000100|자리에 없습니다|leesy)")},
        {Event::kTFOWRequest,
         packet("TFOW_Request", {kPeer, "1::a.txt::10::0|2::b c.txt::20::1", key}),
         "OnFileTransferOffered(leesy|1:a.txt:10:0,2:b c.txt:20:1)"},
        {Event::kTFOWRequestAccept, packet("TFOW_RequestAccept", {kPeer, "3", "4x", key}),
         "OnFileTransferAccepted(leesy|3|4)"},
        {Event::kTFOWExit, packet("TFOW_Exit", {kPeer, "1::2::3", key, "done"}),
         "OnTfowTransferResult(leesy|1|2|3|done)"},
        {Event::kTFOWExit, packet("TFOW_Exit", {kPeer, "1::::3::9", key, "done"}),
         "OnTfowTransferResult(leesy|1|0|3|done)"},
    };
    RecordingFrame& frame = openChat(key);
    RecordingFrame& other = openChat(QStringLiteral("2kimmj"), QStringLiteral("choiyj"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet.command.toStdString() + " " +
                     c.packet.parameters.join(u' ').toStdString());
        frame.calls.clear();
        deliver(c.event, c.packet);
        EXPECT_EQ(frame.calls, QStringList{c.call});
    }
    EXPECT_TRUE(other.calls.isEmpty()) << other.calls.join(u' ').toStdString();
    EXPECT_TRUE(popups.whisper.empty());
    EXPECT_EQ(frames.requests, 2) << "no chat was opened for an event of an open one";
}

TEST_F(MainViewServerEventsTest, MalformedChatEventsReachNoChatAndAreLogged) {
    const QString key = QStringLiteral("1kimmj");
    const QString logPath = data.filePath(QStringLiteral("events.log"));
    CLogFile::Instance().Open(logPath, false);
    RecordingFrame& frame = openChat(key);
    const struct Case {
        std::uintptr_t event;
        _tagServerPacket packet;
    } cases[] = {
        {Event::kVideoExit, packet("VideoExit", {kPeer, "::2"})},
        {Event::kVoiceExit, packet("VoiceExit", {kPeer, ""})},
        {Event::kTFOWExit, packet("TFOW_Exit", {kPeer, "1::2", key, "done"})},
        {Event::kWhisperInfo, packet("WhisperInfo", {kPeer, key, "INPUTEND"})},
        {Event::kWhisperInfo,
         packet("WhisperInfo", {kPeer, QStringLiteral("9kimmj"), "INPUTSTART"})},
        {Event::kWhisperEnd, packet("WhisperEnd", {kPeer, QStringLiteral("9kimmj")})},
    };
    for (const Case& c : cases)
        deliver(c.event, c.packet);
    events->OnNotifyPacketWhisperInfo(Event::kWhisper, 0);
    CLogFile::Instance().Close();
    EXPECT_TRUE(frame.calls.isEmpty()) << frame.calls.join(u' ').toStdString();
    EXPECT_EQ(frames.requests, 1);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(
        lines.contains("[ ERROR ] CMainView::OnNotifyPacketWhisperInfo() - Invalid "
                       "packet. Parameter3(INPUTEND)"))
        << lines.constData();
    EXPECT_EQ(lines.count("Invalid VideoExit packet"), 1) << lines.constData();
    EXPECT_EQ(lines.count("Invalid VoiceExit packet"), 1) << lines.constData();
    EXPECT_EQ(lines.count("Invalid TFOW_Exit packet"), 1) << lines.constData();
}

TEST_F(MainViewServerEventsTest, ThePeersFirstMessageOpensAHiddenMinimisedFlashingChatWithAPopup) {
    const QString key = QStringLiteral("77leesy");
    deliver(Event::kWhisper,
            packet("Whisper", {kPeer, enciphered(text("점심 드셨어요?")), enciphered("F"), key}));
    RecordingFrame* frame = frames.last();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(registry().FindWhisperFrame(key), frame);
    EXPECT_TRUE(frame->hidden);
    EXPECT_FALSE(frame->shown);
    EXPECT_EQ(frame->participants, (QStringList{kPeer, kMe}));
    ASSERT_EQ(popups.whisper.size(), 1u);
    EXPECT_EQ(popups.whisper[0].text, text("이서연 대리 님으로부터 대화 요청을 받았습니다."));
    EXPECT_EQ(popups.whisper[0].window, frame->GetWindowHandle());
    EXPECT_TRUE(frame->GetWindowHandle());
    EXPECT_EQ(frame->calls, (QStringList{text("ReceiveChatMessage(점심 드셨어요?|F|leesy|0)"),
                                         "Minimize()", "StartFlash()", "SetPopupId(9001)"}));
}

TEST_F(MainViewServerEventsTest, EachRequestThatOpensAChatNamesItselfInThePopup) {
    const struct Case {
        std::uintptr_t event;
        _tagServerPacket packet;
        QString call;
        QString popup;
    } cases[] = {
        {Event::kVideoChatRequest, packet("VideoChatRequest", {kPeer, "k10"}),
         "OnVideoChatRequested(leesy)", text("이서연 대리 님으로부터 화상대화 요청을 받았습니다.")},
        {Event::kVoiceChatRequest, packet("VoiceChatRequest", {kPeer, "k11"}),
         "OnVoiceChatRequested(leesy)", text("이서연 대리 님으로부터 음성대화 요청을 받았습니다.")},
        {Event::kRCRequest, packet("RCRequest", {kPeer, "k17"}), "OnRemoteControlRequested(leesy)",
         text("이서연 대리 님이 원격제어를 요청했습니다.")},
        {Event::kTFOWRequest, packet("TFOW_Request", {kPeer, "5::x.zip::4294967296::1", "k31"}),
         "OnFileTransferOffered(leesy|5:x.zip:4294967296:1)",
         text("이서연 대리 님이 파일을 보내려고 합니다.")},
        {Event::kWhisperInvite, packet("WhisperInvite", {kPeer, "choiyj", "k6"}),
         "UserJoined(choiyj|leesy)", text("이서연 대리 님으로부터 대화 요청을 받았습니다.")},
        {Event::kWhisperJoin, packet("WhisperJoin", {kPeer, "choiyj", "k7"}),
         "AddParticipants(choiyj|leesy)", text("이서연 대리 님으로부터 대화 요청을 받았습니다.")},
        {Event::kRCRequestAccept, packet("RCRequestAccept", {kPeer, "k18"}),
         "OnRemoteControlAccepted(leesy)", text("이서연 대리 님으로부터 대화 요청을 받았습니다.")},
        {Event::kTFOWRequestAccept, packet("TFOW_RequestAccept", {kPeer, "1", "2", "k32"}),
         "OnFileTransferAccepted(leesy|1|2)",
         text("이서연 대리 님으로부터 대화 요청을 받았습니다.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet.command.toStdString());
        // Each chat is new: the one before is closed first, so none is reused.
        view->CloseAllWhispers();
        popups.whisper.clear();
        deliver(c.event, c.packet);
        RecordingFrame* frame = frames.last();
        ASSERT_NE(frame, nullptr);
        ASSERT_FALSE(frame->closed);
        EXPECT_EQ(frame->calls.value(0), c.call);
        EXPECT_EQ(frame->calls.mid(1, 2), (QStringList{"Minimize()", "StartFlash()"}));
        ASSERT_EQ(popups.whisper.size(), 1u);
        EXPECT_EQ(popups.whisper[0].text, c.popup);
    }
}

TEST_F(MainViewServerEventsTest, AnOpenOneToOneChatWithThePeerIsReKeyedAndReusedWithoutAPopup) {
    RecordingFrame& frame = openChat(QStringLiteral("5kimmj"));
    deliver(Event::kWhisper, packet("Whisper", {kPeer, enciphered("hi"), enciphered("F"),
                                                QStringLiteral("8leesy")}));
    EXPECT_EQ(frames.requests, 1);
    EXPECT_EQ(registry().FindWhisperFrame(QStringLiteral("8leesy")), &frame);
    EXPECT_EQ(registry().FindWhisperFrame(QStringLiteral("5kimmj")), nullptr);
    EXPECT_EQ(frame.key, QStringLiteral("8leesy"));
    EXPECT_EQ(frame.calls, QStringList{"ReceiveChatMessage(hi|F|leesy|0)"});
    EXPECT_TRUE(popups.whisper.empty());
}

TEST_F(MainViewServerEventsTest, APeerTheDirectoryDoesNotKnowGetsAFlashingChatButNoPopup) {
    deliver(Event::kWhisper,
            packet("Whisper", {"ghost", enciphered("hi"), enciphered("F"), "3ghost"}));
    RecordingFrame* frame = frames.last();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->calls,
              (QStringList{"ReceiveChatMessage(hi|F|ghost|0)", "Minimize()", "StartFlash()"}));
    EXPECT_TRUE(popups.whisper.empty());
}

TEST_F(MainViewServerEventsTest, ContinuationChunksForAChatWithoutAWindowOpenNothing) {
    const struct {
        const char* chunk;
        bool opens;
    } cases[] = {
        {"RTFCHAIN{\\rtf1 x}", false},
        {"RTFCHAIN1", false},
        {"RTFCHAIN", true},  // exactly the mark: an ordinary message
        {"RTFNEXT1", false},
        {"RTFNEXT", true},
        {"rtfchain1", true},
        {"xRTFNEXT1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        view->CloseAllWhispers();
        const int before = frames.requests;
        deliver(Event::kWhisper,
                packet("Whisper", {kPeer, enciphered(c.chunk), enciphered("F"), "4leesy"}));
        EXPECT_EQ(frames.requests - before, c.opens ? 1 : 0);
        EXPECT_EQ(registry().FindWhisperFrame(QStringLiteral("4leesy")) != nullptr, c.opens);
    }
}

TEST_F(MainViewServerEventsTest, EventsThatBelongToAnOpenChatAloneOpenNone) {
    const std::vector<std::pair<std::uintptr_t, _tagServerPacket>> cases = {
        {Event::kVideoExit, packet("VideoExit", {kPeer, "k::2"})},
        {Event::kVoiceExit, packet("VoiceExit", {kPeer, "k::2"})},
        {Event::kRequestConnectVideo, packet("RequestConnectVideo", {"k", kPeer, "1"})},
        {Event::kRequestConnectVoice, packet("RequestConnectVoice", {"k", kPeer, "1"})},
        {Event::kRCExit, packet("RCExit", {kPeer, "1", "k", "x"})},
        {Event::kWhisperOutMessageRS,
         packet("WhisperOutMessageRS", {kPeer, enciphered("F"), enciphered("away"), "k"})},
        {Event::kTFOWExit, packet("TFOW_Exit", {kPeer, "1::2::3", "k", "x"})},
        {Event::kWhisperInfo, packet("WhisperInfo", {kPeer, "k", "INPUTSTART"})},
        {Event::kWhisperEnd, packet("WhisperEnd", {kPeer, "k"})},
    };
    for (const auto& [event, p] : cases)
        deliver(event, p);
    EXPECT_EQ(frames.requests, 0);
    EXPECT_TRUE(registry().IsEmpty());
    EXPECT_TRUE(popups.whisper.empty());
}

TEST_F(MainViewServerEventsTest,
       ACallRequestWithoutAChatOpensOneOnlyWhileNoCallRunsAndTheServiceIsClosed) {
    // Answers need the link; here only whether a chat opens is seen.
    const struct {
        int state;
        int status;
        bool opens;
    } cases[] = {
        {VoiceVideoCalls::kNoCall, VoiceVideoCalls::kServiceClosed, true},
        {VoiceVideoCalls::kVoiceConnected, VoiceVideoCalls::kServiceClosed, false},
        {VoiceVideoCalls::kVideoRequested, VoiceVideoCalls::kServiceClosed, false},
        {VoiceVideoCalls::kNoCall, VoiceVideoCalls::kServiceRunning, false},
        {VoiceVideoCalls::kNoCall, VoiceVideoCalls::kServiceStopped, false},
    };
    for (const auto& c : cases) {
        for (std::uintptr_t event : {Event::kVideoChatRequest, Event::kVoiceChatRequest}) {
            SCOPED_TRACE(testing::Message() << c.state << "/" << c.status << " event " << event);
            view->CloseAllWhispers();
            calls.state = c.state;
            calls.status = c.status;
            const int before = frames.requests;
            deliver(event, packet(event == Event::kVideoChatRequest ? "VideoChatRequest"
                                                                    : "VoiceChatRequest",
                                  {kPeer, "k"}));
            EXPECT_EQ(frames.requests - before, c.opens ? 1 : 0);
        }
    }
}

TEST_F(MainViewServerEventsTest, AChatThatCannotBeMadeLeavesNothingRegisteredAndRaisesNoPopup) {
    frames.createFails = true;
    deliver(Event::kWhisper,
            packet("Whisper", {kPeer, enciphered("hi"), enciphered("F"), "6leesy"}));
    EXPECT_EQ(frames.requests, 1);
    EXPECT_TRUE(registry().IsEmpty());
    EXPECT_TRUE(popups.whisper.empty());
}

// A box that, while it is up, has another thread look a chat up in the
// register, as the call managers do, and notes whether that lookup finished.
// The lookup is kept (a locked register lets it end only after the event).
class LookupWhileAsking final : public Prompt {
public:
    explicit LookupWhileAsking(WhisperRegistry& registry) : m_registry(registry) {}
    PromptAnswer ask(const PromptRequest& request) override {
        ++asked;
        lookup = std::async(std::launch::async,
                            [this] { m_registry.FindWhisperView(QStringLiteral("other")); });
        lookupFinished = lookup.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        return dismissAnswer(request.buttons);
    }
    int asked = 0;
    bool lookupFinished = false;
    std::future<void> lookup;

private:
    WhisperRegistry& m_registry;
};

TEST_F(MainViewServerEventsTest, TheSkinErrorOfANewChatIsShownWithTheRegisterFree) {
    LookupWhileAsking box(registry());
    setPrompt(&box);
    frames.skinFails = true;
    deliver(Event::kWhisper,
            packet("Whisper", {kPeer, enciphered("hi"), enciphered("F"), "6leesy"}));
    setPrompt(&prompts);
    if (box.lookup.valid())
        box.lookup.wait();
    ASSERT_EQ(box.asked, 1);
    EXPECT_TRUE(box.lookupFinished) << "the register stayed locked while the box was up";
    // The chat still gets the message; the close posted for it comes later.
    ASSERT_NE(frames.last(), nullptr);
    EXPECT_EQ(frames.last()->calls.value(0), "ReceiveChatMessage(hi|F|leesy|0)");
}

TEST_F(MainViewServerEventsTest, WithoutPopupsTheNewChatStillOpensMinimisedAndFlashing) {
    collaborators.popups = nullptr;
    deliver(Event::kWhisper,
            packet("Whisper", {kPeer, enciphered("hi"), enciphered("F"), "6leesy"}));
    ASSERT_NE(frames.last(), nullptr);
    EXPECT_EQ(frames.last()->calls,
              (QStringList{"ReceiveChatMessage(hi|F|leesy|0)", "Minimize()", "StartFlash()"}));
}

TEST_F(MainViewServerEventsTest, ViewEventsReadTheirFieldsAndPacketEventsWithoutAPacketDoNothing) {
    const QString status = text("김민준:kimmj#팀장");
    const QString loggedIn = QString::fromLatin1(kPeer);
    events->OnNotifyPacketWhisperInfo(Event::kStatus, reinterpret_cast<std::intptr_t>(&status));
    events->OnNotifyPacketWhisperInfo(Event::kConnect, reinterpret_cast<std::intptr_t>(&loggedIn));
    deliver(Event::kIcon, packet("Icon", {kPeer, "3", "1"}));
    deliver(Event::kNickName, packet("NickName", {kPeer, text("늘 웃자")}));
    events->OnNotifyPacketWhisperInfo(Event::kLoginCompleted, 0);
    events->OnNotifyPacketWhisperInfo(Event::kLoginStarting, 0);
    for (std::uintptr_t event : {Event::kStatus, Event::kConnect, Event::kIcon, Event::kNickName,
                                 Event::kPhoneStatus, Event::kCallDelivered, Event::kWhisper})
        events->OnNotifyPacketWhisperInfo(event, 0);
    deliver(99, packet("Icon", {kPeer, "3"}));
    EXPECT_EQ(targets.calls,
              (QStringList{text("SetMyInfo(김민준:kimmj#팀장)"), "OnUserLogin(leesy)",
                           "UpdateUserStatus(leesy|3|)", text("UpdateUserNickName(leesy|늘 웃자)"),
                           "CompleteLogin()"}));
    EXPECT_EQ(popups.initializations, 1);
    EXPECT_EQ(frames.requests, 0);
}

TEST_F(MainViewServerEventsTest, PhoneStatesAreMappedAndTheOwnOneIsKept) {
    const struct {
        const char* id;
        const char* state;
        int mapped;
        int own;  // the own phone state afterwards
    } cases[] = {
        {kPeer, "1", 1, 1}, {kPeer, "2", 3, 1},   {kPeer, "3", 3, 1}, {kPeer, "4", 4, 1},
        {kPeer, "5", 0, 1}, {kPeer, "0", 0, 1},   {kPeer, "x", 0, 1}, {kMe, "2", 3, 3},
        {kMe, " 4", 4, 4},  {"KIMMJ", "1", 1, 4}, {kMe, "5", 0, 0},   {kMe, "1", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.state);
        targets.calls.clear();
        deliver(Event::kPhoneStatus, packet("PhoneStatus", {c.id, c.state}));
        EXPECT_EQ(targets.calls, QStringList{QStringLiteral("SetUserPhoneState(%1|%2)")
                                                 .arg(QString::fromLatin1(c.id))
                                                 .arg(c.mapped)});
        EXPECT_EQ(CMyInfo_::GetOwnPhoneState(), c.own);
    }
}

TEST_F(MainViewServerEventsTest, AnIncomingCallFromAKnownUserRaisesTheCallPopup) {
    const QString known = QString::fromLatin1(kPeer);
    events->OnNotifyPacketWhisperInfo(Event::kCallDelivered,
                                      reinterpret_cast<std::intptr_t>(&known));
    const QString unknown = QStringLiteral("ghost");
    events->OnNotifyPacketWhisperInfo(Event::kCallDelivered,
                                      reinterpret_cast<std::intptr_t>(&unknown));
    ASSERT_EQ(popups.login.size(), 1u);
    EXPECT_EQ(popups.login[0].text, text("이서연 대리 님으로부터 걸려온 전화입니다."));
    EXPECT_EQ(popups.login[0].userId, known);
}

TEST_F(MainViewServerEventsTest, RemoteControlDetailsReachTheProgramOnlyForAChatWithASession) {
    deliver(Event::kRequestConnectRC, packet("RequestConnectRC", {"1kimmj", "10.0.0.5", "7001"}));
    EXPECT_TRUE(remoteControl.sent.isEmpty()) << remoteControl.sent.join(u' ').toStdString();
    remoteControl.sessions = {QStringLiteral("1kimmj")};
    deliver(Event::kRequestConnectRC, packet("RequestConnectRC", {"2kimmj", "10.0.0.6", "7002"}));
    deliver(Event::kRequestConnectRC, packet("RequestConnectRC", {"1kimmj", "10.0.0.5", "7001"}));
    EXPECT_EQ(remoteControl.sent, QStringList{"10.0.0.5|7001|1kimmj"});
    collaborators.remoteControl = nullptr;
    deliver(Event::kRequestConnectRC, packet("RequestConnectRC", {"1kimmj", "10.0.0.5", "7001"}));
    EXPECT_EQ(remoteControl.sent.size(), 1);
}

TEST(MainViewServerEventsOffers, OfferedFilesKeepTheirSixtyFourBitSizesAndSkipOddPieces) {
    const struct {
        const char* text;
        QStringList files;  // number:name:size:number
    } cases[] = {
        {"1::a.txt::2147483648::0", {"1:a.txt:2147483648:0"}},
        {"1::big.iso::18446744073709551615::2", {"1:big.iso:18446744073709551615:2"}},
        {"1::huge::99999999999999999999999::2", {"1:huge:18446744073709551615:2"}},
        {"1::a::10::0|2::b::c|3::d::30::1", {"1:a:10:0", "3:d:30:1"}},
        {"1::a::10::0::9|2::b::20::1", {"2:b:20:1"}},
        {"||1::a::10::0||", {"1:a:10:0"}},
        {"1::::5::0", {"1::5:0"}},
        {"1::a::10::", {}},  // an empty last part is not a part
        {"x::a:: 12kB::y", {"0:a:12:0"}},
        {"1::a::-5::0", {"1:a:0:0"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList got;
        for (const WhisperOfferedFile& f : MainViewServerEvents::ParseOfferedFiles(c.text)) {
            got.append(QStringLiteral("%1:%2:%3:%4")
                           .arg(f.number)
                           .arg(f.fileName)
                           .arg(f.size)
                           .arg(f.sequence));
        }
        EXPECT_EQ(got, c.files);
    }
}

// The same handler with the real link logged in to the local server, for
// what it sends there.
class MainViewServerEventsLinkTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(skin.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        setPrompt(&prompts);
        // The skin's pictures lie beside the test program: the view takes
        // them before the program folder moves to the temporary one.
        view = std::make_unique<CMainView>(host, configPath);
        ASSERT_TRUE(view->InitializeSkin(QStringLiteral("01"), error, &skin, false))
            << error.toStdString();
        SetUpLocalServer();
        if (HasFatalFailure())
            return;
        view->Whispers().SetFrameFactory(&frames);
        events = std::make_unique<MainViewServerEvents>(targets, view->Whispers(), collaborators);
        controller = std::make_unique<LoginPageController>(page, passwords, configPath);
        windows.view = view->handle();
        windows.login = controller->handle();
    }
    void TearDown() override {
        events.reset();
        if (view)
            view->CloseAllWhispers();
        controller.reset();
        view.reset();
        setPrompt(nullptr);
        TearDownLocalServer();
        CUserConfigurationAgent::Instance().Reset();
        CMyInfo_::SetMyState(0);
        CMyInfo_::SetOwnPhoneState(1);
    }

    bool logIn() {
        controller->login(false);
        return QTest::qWaitFor(
                   [&] {
                       return CQuarrowMessengerApp::Instance().GetLoginState() ==
                                  CQuarrowMessengerApp::kLoggedIn &&
                              host.idleTimerStarts > 0;
                   },
                   kWaitMs) &&
               (session = server->sessionOfUser(QString::fromLatin1(kMe))) >= 0;
    }
    QByteArray received() const { return server->received(session); }
    // What the client sent after `from` bytes, up to a marker packet sent
    // after the step under test (so "nothing" is seen as nothing).
    QByteArray sentBeforeMarker(qsizetype from) {
        const QByteArray marker = "Marker\t" + QByteArray::number(++markers) + '\f';
        agent.SendCommand(QString::fromLatin1(marker.chopped(1)));
        if (!server->waitForReceived(session, marker, kWaitMs))
            return "no marker";
        const QByteArray after = received().mid(from);
        return after.left(after.indexOf(marker));
    }
    void deliver(std::uintptr_t event, const _tagServerPacket& p) {
        events->OnNotifyPacketWhisperInfo(event, reinterpret_cast<std::intptr_t>(&p));
    }

    CSkinManager skin;
    ScriptedPrompt prompts;
    RecordingMainViewHost host;
    RecordingFrameFactory frames;
    RecordingPopups popups;
    FakeCalls calls;
    RecordingRemoteControl remoteControl;
    ClientCollaborators collaborators{&frames, &popups, &calls, &remoteControl, nullptr, nullptr};
    RecordingTargets targets;
    clienttest::FixedLoginPage page;
    std::unique_ptr<CMainView> view;
    std::unique_ptr<MainViewServerEvents> events;
    std::unique_ptr<LoginPageController> controller;
    int session = -1;
    int markers = 0;
};

TEST_F(MainViewServerEventsLinkTest,
       ACallRequestWhileBusyIsAnsweredAtOnceWithTheCallStateOrStatus) {
    ASSERT_TRUE(logIn());
    const struct {
        std::uintptr_t event;
        const char* command;
        int state;
        int status;
        QByteArray answer;
    } cases[] = {
        {Event::kVideoChatRequest, "VideoChatRequest", VoiceVideoCalls::kVoiceConnected,
         VoiceVideoCalls::kServiceClosed, "VideoExit\tleesy\t9leesy::6\f"},
        {Event::kVoiceChatRequest, "VoiceChatRequest", VoiceVideoCalls::kVideoListening,
         VoiceVideoCalls::kServiceRunning, "VoiceExit\tleesy\t9leesy::2\f"},
        {Event::kVideoChatRequest, "VideoChatRequest", VoiceVideoCalls::kNoCall,
         VoiceVideoCalls::kServiceRunning, "VideoExit\tleesy\t9leesy::13\f"},
        {Event::kVoiceChatRequest, "VoiceChatRequest", VoiceVideoCalls::kNoCall,
         VoiceVideoCalls::kServiceStopped, "VoiceExit\tleesy\t9leesy::12\f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.constData());
        calls.state = c.state;
        calls.status = c.status;
        const qsizetype before = received().size();
        deliver(c.event, packet(c.command, {kPeer, "9leesy"}));
        EXPECT_EQ(sentBeforeMarker(before), c.answer);
    }
    EXPECT_EQ(frames.requests, 0);
    EXPECT_TRUE(popups.whisper.empty());

    calls.state = VoiceVideoCalls::kNoCall;
    calls.status = VoiceVideoCalls::kServiceClosed;
    const qsizetype before = received().size();
    deliver(Event::kVideoChatRequest, packet("VideoChatRequest", {kPeer, "9leesy"}));
    EXPECT_EQ(sentBeforeMarker(before), QByteArray());
    ASSERT_NE(frames.last(), nullptr);
    EXPECT_EQ(frames.last()->calls.value(0), "OnVideoChatRequested(leesy)");
    ASSERT_EQ(popups.whisper.size(), 1u);
    // The label of the directory's name text, whatever the server's label rules.
    EXPECT_TRUE(popups.whisper[0].text.startsWith(text("이서연 ")));
    EXPECT_TRUE(popups.whisper[0].text.endsWith(text(" 님으로부터 화상대화 요청을 받았습니다.")))
        << popups.whisper[0].text.toStdString();
}

TEST_F(MainViewServerEventsLinkTest, AbsenceRepliesGoOutOnlyWhileAwayOrBusyAsTheOptionsSay) {
    ASSERT_TRUE(logIn());
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    const QString font = options.FormatFontInfo();
    const auto reply = [&](const char* to, const QString& message) {
        return "WhisperOutMessageRS\t" + QByteArray(to) + '\t' + enciphered(font).toLatin1() +
               '\t' + enciphered(message).toLatin1() + "\t5leesy\f";
    };
    const QString away = text("자리에 없습니다");
    const struct {
        int presence;
        bool busyOption;  // flag A
        bool awayOption;  // flag B
        QString message;
        QByteArray sent;
    } cases[] = {
        {1, true, true, away, {}},
        {3, true, true, away, {}},
        {4, true, true, away, {}},
        {5, true, true, QString(), {}},
        {5, false, true, away, {}},
        {5, true, false, away, reply("leesy", away) + reply("choiyj", away)},
        {2, false, true, QString(), reply("leesy", QString()) + reply("choiyj", QString())},
        {2, true, false, away, {}},
        {2, false, true, away, reply("leesy", away) + reply("choiyj", away)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.presence << " " << c.busyOption << c.awayOption << " "
                                        << c.message.toStdString());
        CMyInfo_::SetMyState(c.presence);
        options.SetFlagA(c.busyOption);
        options.SetFlagB(c.awayOption);
        options.SetText(c.message);
        const qsizetype before = received().size();
        deliver(Event::kWhisperOutMessageRQ,
                packet("WhisperOutMessageRQ", {kPeer, "5leesy", "leesy", "choiyj"}));
        EXPECT_EQ(sentBeforeMarker(before), c.sent);
    }
}

// The view's own handler, from the server through the link and the
// dispatcher to the open chat of the key.
TEST_F(MainViewServerEventsLinkTest, AChatMessageFromTheServerReachesTheOpenChatOfItsKey) {
    ASSERT_TRUE(logIn());
    bool reused = false;
    auto* frame = static_cast<RecordingFrame*>(
        view->Whispers().OpenWhisper(QStringLiteral("12kimmj"), {kPeer}, true, &reused));
    ASSERT_NE(frame, nullptr);
    frame->calls.clear();
    ASSERT_TRUE(server->sendPacket(
        session,
        {"Whisper", kPeer, enciphered(text("회의 10분 전입니다")), enciphered("F2"), "12kimmj"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->calls.isEmpty(); }, kWaitMs));
    EXPECT_EQ(frame->calls, QStringList{text("ReceiveChatMessage(회의 10분 전입니다|F2|leesy|0)")});
    EXPECT_TRUE(targets.calls.isEmpty()) << "the view's own handler took it";
}
