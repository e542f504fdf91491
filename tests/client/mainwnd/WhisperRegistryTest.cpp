// The main view's register of chat frames under the offscreen platform: chats
// started, found, re-keyed and closed, the checks before a chat starts, the
// placement and showing of a new frame, transparency, in-chat files, and a
// frame whose window cannot be made.
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/WhisperRegistry.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/TransferConstants.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "platform/MessageDispatcher.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedPrompt.h"
#include "platform/WindowMessages.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"
#include "tests/client/mainwnd/RecordingWhisperFrame.h"

using namespace platform;

namespace {

const char* const kAppName = "사내 메신저";

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QSize screenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

void deleteClosedFrames() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WhisperRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        RegistryStore::setUserStorePath(data.filePath(QStringLiteral("registry.ini")));
        setPrompt(&prompts);
        App().SetAppName(text(kAppName));
        App().SetDailyCounter(41);
        CMyInfo_::SetUserId(QStringLiteral("kimmj"));
        CMyInfo_::SetMyState(1);
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.AddOrganization("D100", "0", "", "7", text("개발팀"));
        for (const auto& [id, state, name] :
             {std::tuple{"kimmj", "1", "김민준"}, std::tuple{"leesh", "1", "이서현"},
              std::tuple{"parkjy", "2", "박지영"}, std::tuple{"choiys", "0", "최유성"},
              std::tuple{"hanjw", "0", "한지원"}, std::tuple{"jungdh", "4", "정도현"},
              std::tuple{"kangmj", "5", "강민지"}})
            directory.AddOrganization(id, "D100", "", state, text(name));
        view = std::make_unique<CMainView>(host, configPath);
        ClientCollaborators collaborators;
        collaborators.whisperFrames = &frames;
        view->SetCollaborators(collaborators);
    }
    void TearDown() override {
        view->CloseAllWhispers();
        deleteClosedFrames();
        EXPECT_EQ(frames.alive, 0) << "every frame is deleted once closed or refused";
        view.reset();
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        CMyInfo_::SetMyState(0);
        setPrompt(nullptr);
        RegistryStore::setUserStorePath(QString());
    }

    static CQuarrowMessengerApp& App() { return CQuarrowMessengerApp::Instance(); }
    WhisperRegistry& whispers() { return view->Whispers(); }
    RecordingWhisperFrame* frame(std::size_t index) {
        return index < frames.made.size() ? frames.made[index].frame.data() : nullptr;
    }
    void setting(const char* section, const char* key, const QString& value) {
        CIniWriter(configPath).WriteString(section, key, value);
    }
    void storePlacement(const WhisperRegistry::Placement& placement) {
        setting("WhisperInfo", "WHISPER_LEFT", QString::number(placement.left));
        setting("WhisperInfo", "WHISPER_TOP", QString::number(placement.top));
        setting("WhisperInfo", "WHISPER_RIGHT", QString::number(placement.right));
        setting("WhisperInfo", "WHISPER_BOTTOM", QString::number(placement.bottom));
        setting("WhisperInfo", "WHISPER_MAXIMIZED",
                placement.maximized ? QStringLiteral("true") : QStringLiteral("false"));
    }
    QStringList promptTexts() const {
        QStringList texts;
        for (const PromptRequest& request : prompts.requests())
            texts.append(request.text);
        return texts;
    }

    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    ScriptedPrompt prompts;
    RecordingMainViewHost host;
    RecordingWhisperFrameFactory frames;
    std::unique_ptr<CMainView> view;
};

TEST_F(WhisperRegistryTest, AStartedChatIsMadeUnderANewKeyShownAndFound) {
    const QString key = whispers().StartWhisper({QStringLiteral("leesh")});
    EXPECT_EQ(key, QStringLiteral("42kimmj")) << "the next number, then the own id";
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Number")), QStringLiteral("42"));
    EXPECT_TRUE(prompts.requests().isEmpty());

    ASSERT_EQ(frames.made.size(), 1u);
    EXPECT_EQ(frames.made[0].participants, (QStringList{"leesh", "kimmj"}));
    EXPECT_FALSE(frames.made[0].hidden);
    RecordingWhisperFrame* chat = frame(0);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->GetChatKey(), key);
    EXPECT_EQ(chat->mainView, view.get());
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(chat->calls, (QStringList{"Create", "SetOpacity", "InitializeSkin 01", "MoveWindowTo",
                                        "ShowWindow", "UpdateTitle"}));

    EXPECT_EQ(whispers().FindWhisperFrame(key), chat);
    EXPECT_EQ(view->FindWhisperView(key), chat->GetWhisperView());
    EXPECT_EQ(view->FindWhisperView(QStringLiteral("43kimmj")), nullptr);
    EXPECT_EQ(whispers().FindOneToOneWhisper(QStringLiteral("leesh")), chat);
    EXPECT_EQ(whispers().FindOneToOneWhisper(QStringLiteral("LEESH")), nullptr)
        << "ids compare with case";
    EXPECT_EQ(whispers().FindOneToOneWhisper(QStringLiteral("kimmj")), nullptr);
    EXPECT_EQ(whispers().GetWhisperWindows(), std::vector<WindowHandle>{chat->GetWindowHandle()});

    // The call managers look chats up from their own threads.
    WhisperView* fromThread = nullptr;
    std::thread manager([&] { fromThread = view->FindWhisperView(key); });
    manager.join();
    EXPECT_EQ(fromThread, chat->GetWhisperView());

    chat->close();
    deleteClosedFrames();
    EXPECT_TRUE(whispers().IsEmpty()) << "the closing chat removed its key";
    EXPECT_EQ(view->FindWhisperView(key), nullptr);
}

TEST_F(WhisperRegistryTest, RefusalsComeInTheirOrderAndOpenNothing) {
    const QString selectOnline = text("온라인 사용자를 선택하세요.");
    const QString notYourself = text("자신과 대화하실 수 없습니다.");
    const QString offlineSelf = text("오프라인 상태에서는 다른 사람과 대화하실 수 없습니다.");
    const struct {
        const char* name;
        QStringList invitees;
        int myState;
        QStringList texts;
    } cases[] = {
        {"no invitee", {}, 1, {selectOnline}},
        {"empty first id", {"", "leesh"}, 1, {selectOnline}},
        {"empty first id while offline", {""}, 0, {selectOnline}},
        {"only oneself", {"kimmj"}, 1, {notYourself}},
        {"only oneself while offline", {"kimmj"}, 0, {notYourself}},
        {"offline oneself", {"leesh"}, 0, {offlineSelf}},
        {"only offline users",
         {"choiys", "hanjw"},
         1,
         {text("최유성, 한지원님(들)은 오프라인입니다.")}},
        {"only a department", {"D100"}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt casePrompts;
        setPrompt(&casePrompts);
        CMyInfo_::SetMyState(c.myState);
        EXPECT_EQ(whispers().StartWhisper(c.invitees), QString());
        QStringList texts;
        for (const PromptRequest& request : casePrompts.requests()) {
            texts.append(request.text);
            EXPECT_EQ(request.caption, text(kAppName));
            EXPECT_EQ(request.icon, PromptIcon::Warning);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(frames.made.empty());
        EXPECT_TRUE(whispers().IsEmpty());
        setPrompt(&prompts);
    }
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("Number")), QString()) << "no key was made";
}

TEST_F(WhisperRegistryTest, AMixedSelectionNamesTheOfflineAndOpensWithTheOnline) {
    const QString key =
        whispers().StartWhisper({QStringLiteral("choiys"), QStringLiteral("leesh"), QString(),
                                 QStringLiteral("D100"), QStringLiteral("parkjy")});
    EXPECT_EQ(promptTexts(), QStringList{text("최유성님(들)은 오프라인입니다.")});
    EXPECT_EQ(key, QStringLiteral("42kimmj"));
    ASSERT_EQ(frames.made.size(), 1u);
    EXPECT_EQ(frames.made[0].participants, (QStringList{"leesh", "parkjy", "kimmj"}))
        << "departments and empty ids are dropped";
    EXPECT_EQ(whispers().FindOneToOneWhisper(QStringLiteral("leesh")), nullptr)
        << "a chat of three is no one-to-one chat";
}

TEST_F(WhisperRegistryTest, AKnownKeyBringsItsChatForwardAndLeavesReusedAlone) {
    const QString key = whispers().StartWhisper({QStringLiteral("leesh")});
    RecordingWhisperFrame* chat = frame(0);
    ASSERT_NE(chat, nullptr);
    chat->calls.clear();
    for (const bool initial : {false, true}) {
        bool reused = initial;
        EXPECT_EQ(whispers().OpenWhisper(key, {QStringLiteral("parkjy")}, false, &reused), chat);
        EXPECT_EQ(reused, initial);
    }
    EXPECT_EQ(chat->calls, (QStringList{"BringToFront", "BringToFront"}));
    EXPECT_TRUE(chat->isVisible()) << "show is not applied again";
    EXPECT_EQ(frames.made.size(), 1u);
}

TEST_F(WhisperRegistryTest, ASecondRequestForAOneToOneChatReKeysIt) {
    const QString first = whispers().StartWhisper({QStringLiteral("leesh")});
    RecordingWhisperFrame* chat = frame(0);
    ASSERT_NE(chat, nullptr);
    chat->calls.clear();

    const QString second = whispers().StartWhisper({QStringLiteral("leesh")});
    EXPECT_EQ(second, QStringLiteral("43kimmj"));
    EXPECT_EQ(frames.made.size(), 1u) << "no second frame";
    EXPECT_EQ(chat->GetChatKey(), second);
    EXPECT_EQ(chat->calls, QStringList{"BringToFront"});
    EXPECT_EQ(whispers().FindWhisperFrame(first), nullptr) << "the old key is gone";
    EXPECT_EQ(whispers().FindWhisperFrame(second), chat);

    bool reused = false;
    EXPECT_EQ(
        whispers().OpenWhisper(QStringLiteral("9leesh"), {QStringLiteral("leesh")}, false, &reused),
        chat);
    EXPECT_TRUE(reused);
    EXPECT_EQ(whispers().GetWhisperWindows().size(), 1u);

    chat->close();
    EXPECT_TRUE(whispers().IsEmpty()) << "the chat leaves under the key it had last";
}

TEST_F(WhisperRegistryTest, OnlyARectangleWhollyBesideTheScreenIsDiscarded) {
    using Placement = WhisperRegistry::Placement;
    const QSize screen(1024, 768);
    const struct {
        const char* name;
        Placement stored;
        bool kept;
    } cases[] = {
        {"left of it", {-500, 100, -10, 400, false}, false},
        {"right edge on the left border", {-300, 100, 0, 400, false}, false},
        {"right of it", {1024, 100, 1324, 400, false}, false},
        {"above it", {100, -400, 400, 0, true}, false},
        {"below it", {100, 768, 400, 1000, false}, false},
        {"partly left", {-100, 50, 300, 450, false}, true},
        {"partly below", {100, 700, 400, 900, false}, true},
        {"on it", {100, 80, 500, 580, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Placement result = WhisperRegistry::OnScreenPlacement(c.stored, screen);
        EXPECT_EQ(result.IsEmpty(), !c.kept);
        EXPECT_EQ(result.maximized, c.stored.maximized);
        if (c.kept) {
            EXPECT_EQ(result.ToRect(), c.stored.ToRect());
        }
    }

    const struct {
        QRect window;
        QSize screen;
        QPoint topLeft;
    } centring[] = {
        {QRect(0, 0, 360, 420), QSize(1024, 768), QPoint(332, 174)},
        {QRect(50, 60, 361, 421), QSize(1024, 768), QPoint(331, 173)},
        // Wider and taller than the screen: rounded toward zero, not down.
        {QRect(0, 0, 1025, 771), QSize(1024, 768), QPoint(0, -1)},
        {QRect(0, 0, 1027, 768), QSize(1024, 768), QPoint(-1, 0)},
    };
    for (const auto& c : centring)
        EXPECT_EQ(WhisperRegistry::CenteredTopLeft(c.window, c.screen), c.topLeft)
            << c.window.width();
}

TEST_F(WhisperRegistryTest, ANewChatTakesTheStoredPlaceOrIsCentred) {
    using Placement = WhisperRegistry::Placement;
    const QSize screen = screenSize();
    const QPoint centred((screen.width() - 360) / 2, (screen.height() - 420) / 2);
    const struct {
        const char* name;
        Placement stored;
        bool centre;
    } cases[] = {
        {"nothing stored", {0, 0, 0, 0, false}, true},
        {"left of the screen", {-500, 100, -10, 400, false}, true},
        {"right of the screen", {screen.width(), 10, screen.width() + 300, 400, false}, true},
        {"above the screen", {10, -400, 300, 0, false}, true},
        {"below the screen", {10, screen.height(), 300, screen.height() + 300, false}, true},
        {"on the screen", {40, 30, 440, 530, false}, false},
        {"partly on the screen", {-100, 30, 300, 530, false}, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storePlacement(c.stored);
        bool reused = false;
        const QString key = QStringLiteral("%1leesh").arg(index);
        WhisperFrame* opened =
            whispers().OpenWhisper(key, {QStringLiteral("u%1").arg(index)}, true, &reused);
        RecordingWhisperFrame* chat = frame(static_cast<std::size_t>(index++));
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(opened, chat);
        if (c.centre)
            EXPECT_EQ(chat->frameGeometry(), QRect(centred, QSize(360, 420)));
        else
            EXPECT_EQ(chat->frameGeometry(), c.stored.ToRect());
        EXPECT_TRUE(chat->isVisible());
        EXPECT_FALSE(chat->isMaximized());
    }
}

TEST_F(WhisperRegistryTest, AnIncomingChatIsRegisteredAndStaysHiddenEvenWhenMaximised) {
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized);
        storePlacement({0, 0, 0, 0, maximized});
        const QString key = QStringLiteral("%1leesh").arg(maximized ? 8 : 7);
        bool reused = false;
        WhisperFrame* opened =
            whispers().OpenWhisper(key, {QStringLiteral("leesh")}, false, &reused);
        ASSERT_FALSE(frames.made.empty());
        RecordingWhisperFrame* chat = frames.made.back().frame.data();
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(opened, chat);
        EXPECT_TRUE(frames.made.back().hidden);
        EXPECT_FALSE(reused);
        EXPECT_EQ(whispers().FindWhisperFrame(key), chat);
        EXPECT_FALSE(chat->isVisible());
        const qsizetype hideAt = chat->calls.indexOf(QStringLiteral("HideWindow"));
        ASSERT_GE(hideAt, 0);
        EXPECT_EQ(chat->calls.indexOf(QStringLiteral("ShowMaximized")),
                  maximized ? hideAt - 1 : -1);
        EXPECT_FALSE(chat->calls.contains(QStringLiteral("ShowWindow")));
        chat->close();
    }
}

TEST_F(WhisperRegistryTest, TransparencySetsTheAlphaOfNewAndOpenChats) {
    const struct {
        const char* stored;
        int alpha;
    } cases[] = {{"", 255},  {"0", 255},  {"55", 200}, {"255", 0},
                 {"300", 0}, {"-5", 255}, {"40%", 215}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        setting("MessengerAppInfo", "TRANSPARENT", QString::fromLatin1(c.stored));
        bool reused = false;
        whispers().OpenWhisper(QStringLiteral("%1k").arg(index), {QStringLiteral("u%1").arg(index)},
                               true, &reused);
        RecordingWhisperFrame* chat = frame(static_cast<std::size_t>(index++));
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->alpha, c.alpha);
    }

    // The options dialog changes it for every open chat.
    EXPECT_EQ(sendMessage(view->handle(), CMainView::UM_UPDATE_WINDOW_STYLE, 30, 0), 0);
    for (std::size_t i = 0; i < frames.made.size(); ++i)
        EXPECT_EQ(frame(i)->alpha, 225) << i;
    EXPECT_EQ(sendMessage(view->handle(), CMainView::UM_UPDATE_WINDOW_STYLE, 0, 0), 0);
    EXPECT_EQ(frame(0)->alpha, 255) << "0 makes chats opaque";
}

TEST_F(WhisperRegistryTest, ASkinThatFailsIsReportedAndTheChatClosesLater) {
    frames.skinError = QStringLiteral("Messenger.xml is missing");
    setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("07"));
    bool reused = false;
    WhisperFrame* opened =
        whispers().OpenWhisper(QStringLiteral("5k"), {QStringLiteral("leesh")}, true, &reused);
    RecordingWhisperFrame* chat = frame(0);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(opened, chat) << "the close is only posted";
    ASSERT_EQ(prompts.requests().size(), 1);
    const PromptRequest box = prompts.lastRequest();
    EXPECT_EQ(box.text, text("스킨을 초기화할 수 없습니다.\r\n\r\nMessenger.xml is missing"));
    EXPECT_EQ(box.caption, text("스킨 초기화 오류"));
    EXPECT_EQ(box.icon, PromptIcon::Error);
    EXPECT_EQ(chat->calls.last(), QStringLiteral("InitializeSkin 07"));
    EXPECT_FALSE(chat->isVisible());

    QPointer<RecordingWhisperFrame> watched(chat);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000));
    EXPECT_TRUE(whispers().IsEmpty());
}

TEST_F(WhisperRegistryTest, AnEmptySkinNameMeansTheDefaultSkin) {
    setting("MessengerAppInfo", "SKIN_NAME", QString());
    whispers().StartWhisper({QStringLiteral("leesh")});
    ASSERT_NE(frame(0), nullptr);
    EXPECT_TRUE(frame(0)->calls.contains(QStringLiteral("InitializeSkin 01")));
}

TEST_F(WhisperRegistryTest, AFrameWhoseWindowCannotBeMadeLeavesNothingBehind) {
    frames.failCreate = true;
    EXPECT_EQ(whispers().StartWhisper({QStringLiteral("leesh")}), QString())
        << "no chat, no key to hand out";
    ASSERT_EQ(frames.made.size(), 1u);
    EXPECT_TRUE(frames.made[0].frame.isNull()) << "the frame is deleted";
    EXPECT_EQ(frames.alive, 0);
    EXPECT_TRUE(whispers().IsEmpty());
    EXPECT_EQ(view->FindWhisperView(QStringLiteral("42kimmj")), nullptr);
    EXPECT_EQ(whispers().FindOneToOneWhisper(QStringLiteral("leesh")), nullptr);

    bool reused = false;
    EXPECT_EQ(
        whispers().OpenWhisper(QStringLiteral("7leesh"), {QStringLiteral("leesh")}, false, &reused),
        nullptr);
    EXPECT_TRUE(whispers().IsEmpty());
    EXPECT_TRUE(whispers().GetWhisperWindows().empty());

    frames.failCreate = false;
    EXPECT_EQ(whispers().StartWhisper({QStringLiteral("leesh")}), QStringLiteral("43kimmj"));
    EXPECT_EQ(frames.alive, 1);
}

// A chat with the same user asked for while the first one's window is still
// being made (the frame is registered already) gets a frame of its own: the
// one being made is neither re-keyed nor left behind under a second key.
TEST_F(WhisperRegistryTest, AChatAskedForWhileAWindowIsMadeGetsItsOwnFrame) {
    for (const bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails);
        frames.made.clear();
        const QString first = firstFails ? QStringLiteral("3leesh") : QStringLiteral("1leesh");
        const QString second = firstFails ? QStringLiteral("4leesh") : QStringLiteral("2leesh");
        WhisperFrame* inner = nullptr;
        bool innerReused = false;
        frames.failCreate = firstFails;
        frames.duringCreate = [&] {
            const bool failOuter = frames.failCreate;
            frames.failCreate = false;
            inner = whispers().OpenWhisper(second, {QStringLiteral("leesh")}, false, &innerReused);
            frames.failCreate = failOuter;
        };
        bool reused = false;
        WhisperFrame* outer =
            whispers().OpenWhisper(first, {QStringLiteral("leesh")}, true, &reused);
        frames.failCreate = false;

        ASSERT_EQ(frames.made.size(), 2u) << "the inner request made a frame of its own";
        EXPECT_FALSE(innerReused);
        EXPECT_EQ(inner, frame(1));
        EXPECT_EQ(whispers().FindWhisperFrame(second), frame(1));
        ASSERT_NE(frame(1), nullptr);
        EXPECT_EQ(frame(1)->GetChatKey(), second);
        if (firstFails) {
            EXPECT_EQ(outer, nullptr);
            EXPECT_TRUE(frames.made[0].frame.isNull());
            EXPECT_EQ(whispers().FindWhisperFrame(first), nullptr);
        } else {
            EXPECT_EQ(outer, frame(0));
            EXPECT_EQ(whispers().FindWhisperFrame(first), frame(0));
            ASSERT_NE(frame(0), nullptr);
            EXPECT_EQ(frame(0)->GetChatKey(), first);
        }
        view->CloseAllWhispers();
        deleteClosedFrames();
        EXPECT_EQ(frames.alive, 0);
    }
}

TEST_F(WhisperRegistryTest, WithoutChatFramesNoChatOpens) {
    view->SetCollaborators(ClientCollaborators{});
    EXPECT_EQ(whispers().StartWhisper({QStringLiteral("leesh")}), QString());
    EXPECT_TRUE(whispers().IsEmpty());
    EXPECT_TRUE(frames.made.empty());
}

TEST_F(WhisperRegistryTest, CloseAllClosesEveryChatWhileTheyRemoveTheirKeys) {
    for (const char* id : {"leesh", "parkjy", "jungdh", "kangmj"})
        whispers().StartWhisper({QString::fromLatin1(id)});
    ASSERT_EQ(frames.made.size(), 4u);
    // The second chat takes the fourth with it when it closes.
    frame(1)->closesAlso = frame(3)->GetWindowHandle();
    std::vector<QPointer<RecordingWhisperFrame>> chats;
    for (std::size_t i = 0; i < 4; ++i)
        chats.emplace_back(frame(i));

    view->CloseAllWhispers();
    EXPECT_TRUE(whispers().IsEmpty());
    for (std::size_t i = 0; i < chats.size(); ++i) {
        ASSERT_FALSE(chats[i].isNull()) << i;
        EXPECT_EQ(chats[i]->closes, 1) << i;
    }
    deleteClosedFrames();
    EXPECT_EQ(frames.alive, 0);
}

TEST_F(WhisperRegistryTest, AChatThatWillNotCloseKeepsItsEntryAndGoesOnHearing) {
    const QString kept = whispers().StartWhisper({QStringLiteral("leesh")});
    const QString closed = whispers().StartWhisper({QStringLiteral("parkjy")});
    ASSERT_EQ(frames.made.size(), 2u);
    QPointer<RecordingWhisperFrame> chat(frame(0));
    chat->refuseClose = true;

    view->CloseAllWhispers();
    deleteClosedFrames();
    ASSERT_FALSE(chat.isNull());
    EXPECT_EQ(chat->closes, 1);
    EXPECT_EQ(whispers().FindWhisperFrame(kept), chat.data());
    EXPECT_EQ(whispers().FindWhisperFrame(closed), nullptr);
    EXPECT_EQ(whispers().GetWhisperWindows(), std::vector<WindowHandle>{chat->GetWindowHandle()});
    view->UpdateUserStatus(QStringLiteral("leesh"), QStringLiteral("3"), QString());
    EXPECT_EQ(chat->presenceChanges, QStringList{"leesh 3"});
    // Its key still leads to it, not to a second window.
    bool reused = false;
    EXPECT_EQ(whispers().OpenWhisper(kept, {QStringLiteral("leesh")}, false, &reused), chat.data());
    EXPECT_EQ(frames.made.size(), 2u);

    // Asked again, it closes and takes its entry with it.
    chat->refuseClose = false;
    view->CloseAllWhispers();
    EXPECT_TRUE(whispers().IsEmpty());
    EXPECT_EQ(chat->closes, 2);
}

TEST_F(WhisperRegistryTest, AClosingFrameTakesOutItsOwnEntryAndNoOther) {
    const QString first = whispers().StartWhisper({QStringLiteral("leesh")});
    const QString second = whispers().StartWhisper({QStringLiteral("parkjy")});
    ASSERT_EQ(frames.made.size(), 2u);
    // The first chat's own idea of its key has gone stale: it names the
    // second chat's.
    frame(0)->SetChatKey(second);
    frame(0)->close();
    EXPECT_EQ(whispers().FindWhisperFrame(first), nullptr) << "no entry of the closed frame";
    EXPECT_EQ(whispers().FindWhisperFrame(second), frame(1)) << "nor of another one's gone";
}

TEST_F(WhisperRegistryTest, AChatThatWillNotCloseGoesWithTheView) {
    whispers().StartWhisper({QStringLiteral("leesh")});
    QPointer<RecordingWhisperFrame> chat(frame(0));
    chat->refuseClose = true;
    view.reset();
    EXPECT_TRUE(chat.isNull()) << "no chat outlives the view it reports to";
    EXPECT_EQ(frames.alive, 0);
    view = std::make_unique<CMainView>(host, configPath);
}

TEST_F(WhisperRegistryTest, TheViewClosesItsChatsWhenItGoes) {
    whispers().StartWhisper({QStringLiteral("leesh")});
    QPointer<RecordingWhisperFrame> chat(frame(0));
    view.reset();
    ASSERT_FALSE(chat.isNull());
    EXPECT_EQ(chat->closes, 1);
    view = std::make_unique<CMainView>(host, configPath);
}

TEST_F(WhisperRegistryTest, ChatsHearOfPresenceChanges) {
    whispers().StartWhisper({QStringLiteral("leesh")});
    whispers().StartWhisper({QStringLiteral("parkjy"), QStringLiteral("leesh")});
    view->UpdateUserStatus(QStringLiteral("leesh"), QStringLiteral("3"), QString());
    view->UpdateUserStatus(QStringLiteral("kimmj"), QStringLiteral("2"), QString());
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(frame(i)->presenceChanges, (QStringList{"leesh 3", "kimmj 2"})) << i;
}

TEST_F(WhisperRegistryTest, AChatThatClosesOnAPresenceChangeLeavesTheOthersTold) {
    for (const char* id : {"leesh", "parkjy", "jungdh", "kangmj"})
        whispers().StartWhisper({QString::fromLatin1(id)});
    ASSERT_EQ(frames.made.size(), 4u);
    // The first chat ends and takes the second with it; the others stay.
    frame(0)->closeOnPresenceChange = true;
    frame(0)->closesAlso = frame(1)->GetWindowHandle();
    QPointer<RecordingWhisperFrame> second(frame(1));
    view->UpdateUserStatus(QStringLiteral("leesh"), QStringLiteral("0"), QString());
    EXPECT_EQ(
        whispers().GetWhisperWindows(),
        (std::vector<WindowHandle>{frame(2)->GetWindowHandle(), frame(3)->GetWindowHandle()}));
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->presenceChanges.isEmpty()) << "a closed chat is not told";
    for (std::size_t i : {2u, 3u})
        EXPECT_EQ(frame(i)->presenceChanges, QStringList{"leesh 0"}) << i;
}

TEST_F(WhisperRegistryTest, RequestsGoThroughTheOneToOneChat) {
    const struct {
        int request;
        QString call;
    } cases[] = {{WhisperRegistry::kRequestVideoChat, "RequestVideoChat"},
                 {WhisperRegistry::kRequestVoiceChat, "RequestVoiceChat"},
                 {WhisperRegistry::kRequestRemoteControl, "RequestRemoteControl"},
                 {12, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        // The first request starts the chat, the second finds it.
        for (int round = 0; round < 2; ++round) {
            frames.made.clear();
            view->CloseAllWhispers();
            deleteClosedFrames();
            if (round == 1)
                whispers().StartWhisper({QStringLiteral("leesh")});
            whispers().StartWhisperCommand({QStringLiteral("leesh")}, c.request);
            ASSERT_EQ(frames.made.size(), 1u);
            const QStringList& calls = frame(0)->calls;
            if (!c.call.isEmpty()) {
                EXPECT_EQ(calls.count(c.call), 1);
            }
            for (const char* request :
                 {"RequestVideoChat", "RequestVoiceChat", "RequestRemoteControl"}) {
                if (c.call != QLatin1String(request)) {
                    EXPECT_FALSE(calls.contains(QLatin1String(request))) << request;
                }
            }
        }
    }

    // An offline user gets no chat and no request.
    frames.made.clear();
    view->CloseAllWhispers();
    whispers().StartWhisperCommand({QStringLiteral("choiys")}, WhisperRegistry::kRequestVideoChat);
    EXPECT_TRUE(frames.made.empty());
}

TEST_F(WhisperRegistryTest, AnInChatFileGetsItsPlaceFromItsChat) {
    whispers().StartWhisper({QStringLiteral("leesh")});
    RecordingWhisperFrame* chat = frame(0);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(sendMessage(view->handle(), transfer::UM_WHISPER_DATA, 0, 0), 0);

    _tagTFOWReceivePath record;
    record.nTransferId = 77;
    record.strSenderId = QStringLiteral("leesh");
    record.nFileNumber = 3;
    record.nSequenceIndex = 12;
    record.strChatKey = QStringLiteral("99kimmj");
    const auto ask = [&] {
        return sendMessage(view->handle(), transfer::UM_WHISPER_DATA, 0,
                           reinterpret_cast<std::intptr_t>(&record));
    };
    EXPECT_EQ(ask(), 0) << "no chat of that key";
    EXPECT_TRUE(chat->calls.filter(QStringLiteral("GetTfowReceivePath")).isEmpty());

    record.strChatKey = QStringLiteral("42kimmj");
    EXPECT_EQ(ask(), 0) << "the chat did not accept it";
    EXPECT_TRUE(record.strFolder.isEmpty());
    EXPECT_FALSE(record.hWhisperWnd);

    frames.acceptFiles = true;
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(chat->calls.filter(QStringLiteral("GetTfowReceivePath")).last(),
              QStringLiteral("GetTfowReceivePath leesh 3 12 77"));
    EXPECT_EQ(record.strFolder, QStringLiteral("/save/here"));
    EXPECT_EQ(record.strFileName, QStringLiteral("report (1).txt"));
    EXPECT_EQ(record.nFileSize, 4096u);
    EXPECT_TRUE(record.bReplaceExisting);
    EXPECT_EQ(record.hWhisperWnd, chat->GetWhisperViewWindow());
}

TEST_F(WhisperRegistryTest, GoingOfflineWithAChatOpenAsksFirst) {
    whispers().StartWhisper({QStringLiteral("leesh")});
    QPointer<RecordingWhisperFrame> chat(frame(0));
    prompts.queueAnswer(PromptAnswer::No);
    EXPECT_TRUE(view->HandleCommand(CMainView::kCommandStateOffline));
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(CMyInfo_::GetMyState(), 1) << "No keeps the presence";
    EXPECT_FALSE(whispers().IsEmpty());

    prompts.queueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(view->HandleCommand(CMainView::kCommandStateOffline));
    EXPECT_EQ(prompts.requests().size(), 2);
    EXPECT_TRUE(whispers().IsEmpty());
    ASSERT_FALSE(chat.isNull());
    EXPECT_EQ(chat->closes, 1);
    EXPECT_EQ(CMyInfo_::GetMyState(), 0);
}

}  // namespace
