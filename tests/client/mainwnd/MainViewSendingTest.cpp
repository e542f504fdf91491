// The main view's compose windows under the offscreen platform, over a
// recording factory: which recipients are refused, how a window is skinned,
// placed and shown, that a window whose skin fails is closed and never
// handed out, and what the note, file and SMS buttons do on each tab.
#include <functional>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/StoredWindowRect.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/WindowMessages.h"
#include "skin/CSkinManager.h"
#include "tests/client/mainwnd/RecordingComposeWindow.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"

using namespace platform;
using Kind = ComposeWindow::Kind;

namespace {

const QString kSelf = QStringLiteral("kimmj");
const QString kAppName = QStringLiteral("Tessaly");

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QStringList ids(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

class MainViewSendingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(kAppName);
        CMyInfo_::SetUserId(kSelf);
        QString error;
        ASSERT_TRUE(manager.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        view = std::make_unique<CMainView>(host, configPath);
        ASSERT_TRUE(view->InitializeSkin(QStringLiteral("01"), error, &manager, false))
            << error.toStdString();
        view->OnSkinInitialUpdate();
        view->resize(292, 526);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ClientCollaborators collaborators;
        collaborators.composeWindows = &windows;
        view->SetCollaborators(collaborators);
    }
    void TearDown() override {
        view.reset();
        setPrompt(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
    }

    void serverValue(const char* key, const QString& value) {
        CDBEmulator::Instance().AddConfigurationInfo(QString::fromLatin1(key) + u':' + value);
    }
    void setting(const char* section, const char* key, const QString& value) {
        CIniWriter(configPath).WriteString(section, key, value);
    }
    void settingEdges(const char* section, const char* prefix, const StoredWindowRect& rect) {
        const QString name = QString::fromLatin1(prefix);
        const CIniWriter writer(configPath);
        writer.WriteInt(section, name + QStringLiteral("LEFT"), rect.left);
        writer.WriteInt(section, name + QStringLiteral("TOP"), rect.top);
        writer.WriteInt(section, name + QStringLiteral("RIGHT"), rect.right);
        writer.WriteInt(section, name + QStringLiteral("BOTTOM"), rect.bottom);
    }
    ComposeWindow* open(Kind kind, const QStringList& recipients) {
        return kind == Kind::Note ? view->SendMessageToUsers(recipients)
                                  : view->SendFileToUsers(recipients);
    }
    std::intptr_t command(std::uintptr_t id) {
        return sendMessage(view->handle(), WM_COMMAND, id, 0);
    }
    // The boxes shown since the last reset.
    void resetPrompts() { promptMark = prompts.requests().size(); }
    QList<PromptRequest> asked() const { return prompts.requests().mid(promptMark); }
    void settleDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    ScriptedPrompt prompts;
    qsizetype promptMark = 0;
    CSkinManager manager;
    RecordingMainViewHost host;
    RecordingComposeWindowFactory windows;
    std::unique_ptr<CMainView> view;
};

TEST_F(MainViewSendingTest, RecipientsAreRefusedForTheOwnUserAloneAndBeyondTheServersLimit) {
    const QString noteLimit = text(
        "쪽지를 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n"
        "한번에 전송 가능한 최대 사용자 수는 3명입니다.");
    const QString fileLimit = text(
        "파일을 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n"
        "한번에 전송 가능한 최대 사용자 수는 3명입니다.");
    const struct {
        const char* name;
        Kind kind;
        std::optional<QString> limit;  // MAX_SEND_USER_COUNT; absent when none
        QStringList recipients;
        QString refusal;
        PromptIcon icon;
    } cases[] = {
        {"a note to oneself",
         Kind::Note,
         {},
         ids({"kimmj"}),
         text("자신에게는 쪽지를 보낼 수 없습니다."),
         PromptIcon::Warning},
        {"a file to oneself",
         Kind::File,
         {},
         ids({"kimmj"}),
         text("자신에게는 파일을 보낼 수 없습니다."),
         PromptIcon::Warning},
        {"oneself and another", Kind::Note, {}, ids({"kimmj", "leesy"}), {}, PromptIcon::None},
        {"nobody", Kind::Note, {}, {}, {}, PromptIcon::None},
        {"nobody, file", Kind::File, {}, {}, {}, PromptIcon::None},
        {"three of at most 3",
         Kind::Note,
         QStringLiteral("3"),
         ids({"a1", "a2", "a3"}),
         {},
         PromptIcon::None},
        {"four of at most 3", Kind::Note, QStringLiteral("3"), ids({"a1", "a2", "a3", "a4"}),
         noteLimit, PromptIcon::Error},
        {"four files of at most 3", Kind::File, QStringLiteral("3"), ids({"a1", "a2", "a3", "a4"}),
         fileLimit, PromptIcon::Error},
        {"the limit 0",
         Kind::Note,
         QStringLiteral("0"),
         ids({"a1", "a2", "a3", "a4"}),
         {},
         PromptIcon::None},
        {"an empty limit",
         Kind::File,
         QString(),
         ids({"a1", "a2", "a3", "a4"}),
         {},
         PromptIcon::None},
        {"oneself alone under a limit", Kind::File, QStringLiteral("3"), ids({"kimmj"}),
         text("자신에게는 파일을 보낼 수 없습니다."), PromptIcon::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDBEmulator::Instance().Clear();
        if (c.limit)
            serverValue("MAX_SEND_USER_COUNT", *c.limit);
        resetPrompts();
        windows.made.clear();
        ComposeWindow* window = open(c.kind, c.recipients);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(asked().isEmpty());
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(windows.made.size(), 1u);
            EXPECT_EQ(windows.made[0].kind, c.kind);
            EXPECT_EQ(windows.made[0].recipients, c.recipients);
            EXPECT_EQ(windows.made[0].calls.last(), QStringLiteral("show"));
            window->Close();
        } else {
            EXPECT_EQ(window, nullptr);
            EXPECT_TRUE(windows.made.empty()) << "a refusal makes no window";
            ASSERT_EQ(asked().size(), 1);
            EXPECT_EQ(asked()[0].text, c.refusal);
            EXPECT_EQ(asked()[0].caption, kAppName);
            EXPECT_EQ(asked()[0].icon, c.icon);
        }
    }
    settleDeletes();
    EXPECT_EQ(windows.alive, 0);
}

TEST_F(MainViewSendingTest, AStoredRectangleIsUsedUnlessItLiesWhollyBesideTheScreen) {
    const QSize screen = PrimaryScreenSize();
    ASSERT_FALSE(screen.isEmpty());
    const int w = screen.width();
    const int h = screen.height();
    const struct {
        const char* name;
        StoredWindowRect stored;
        bool centred;
    } cases[] = {
        {"never written", {0, 0, 0, 0}, true},
        {"on the screen", {40, 30, 440, 330}, false},
        {"partly above the top", {40, -100, 440, 200}, false},
        {"wholly below the screen", {40, h, 440, h + 300}, true},
        {"wholly right of the screen", {w, 30, w + 400, 330}, true},
        {"wholly left of the screen", {-500, 30, 0, 330}, true},
        {"wholly above the screen", {40, -300, 440, 0}, true},
        {"from the last column on", {w - 1, 30, w + 399, 330}, false},
    };
    const struct {
        Kind kind;
        const char* section;
        const char* prefix;
    } kinds[] = {{Kind::Note, "MessageInfo", "SEND_MESSAGE_"},
                 {Kind::File, "FileInfo", "SEND_FILE_"},
                 {Kind::GroupMessage, "GroupMessageInfo", "SEND_GROUP_MESSAGE_"}};
    for (const auto& k : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(k.section) + ": " + c.name);
            settingEdges(k.section, k.prefix, c.stored);
            windows.made.clear();
            ComposeWindow* window = k.kind == Kind::GroupMessage
                                        ? view->SendGroupMessageToUsers({}, QString(), 0)
                                        : open(k.kind, ids({"leesy"}));
            ASSERT_NE(window, nullptr);
            const auto& made = windows.made.at(0);
            if (c.centred) {
                EXPECT_EQ(made.calls, QStringList({"skin", "centre", "show"}));
            } else {
                EXPECT_EQ(made.calls, QStringList({"skin", "place", "show"}));
                EXPECT_EQ(made.placedAt, c.stored.ToRect());
            }
            window->Close();
        }
        settingEdges(k.section, k.prefix, {});
    }
    settleDeletes();
    EXPECT_EQ(windows.alive, 0);
}

TEST_F(MainViewSendingTest, TheSkinIsTheConfiguredOneOrTheDefault) {
    const struct {
        const char* name;
        std::optional<QString> configured;
        QString used;
    } cases[] = {
        {"absent", {}, QStringLiteral("01")},
        {"empty", QString(), QStringLiteral("01")},
        {"named", QStringLiteral("02"), QStringLiteral("02")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.configured)
            setting("MessengerAppInfo", "SKIN_NAME", *c.configured);
        windows.made.clear();
        ComposeWindow* window = view->OpenSendFileWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(windows.made.at(0).skinName, c.used);
        window->Close();
    }
}

// Whatever the opener, a window whose skin fails is told about, closed and
// not returned: nobody attaches files to it.
TEST_F(MainViewSendingTest, AWindowWhoseSkinFailsIsClosedAndNoOpenerReturnsIt) {
    windows.skinError = QStringLiteral("Messenger.xml: no such node");
    const QStringList files = {QStringLiteral("/tmp/a.txt")};
    const struct {
        const char* name;
        std::function<ComposeWindow*()> open;
    } openers[] = {
        {"note", [&] { return view->SendMessageToUsers(ids({"leesy"})); }},
        {"file", [&] { return view->SendFileToUsers(ids({"leesy"})); }},
        {"empty file", [&] { return view->OpenSendFileWindow(); }},
        {"group message", [&] { return view->SendGroupMessageToUsers(ids({"leesy"}), "t", 2); }},
        {"group message with files", [&] { return view->SendGroupMessageWithFiles(files); }},
    };
    for (const auto& o : openers) {
        SCOPED_TRACE(o.name);
        resetPrompts();
        windows.made.clear();
        EXPECT_EQ(o.open(), nullptr);
        ASSERT_EQ(windows.made.size(), 1u);
        EXPECT_EQ(windows.made[0].calls, QStringList({"skin", "close"}));
        EXPECT_TRUE(windows.made[0].files.empty());
        ASSERT_EQ(asked().size(), 1);
        EXPECT_EQ(asked()[0].caption, text("스킨 초기화 오류"));
        EXPECT_EQ(asked()[0].text,
                  text("스킨을 초기화할 수 없습니다.\r\n\r\nMessenger.xml: no such node"));
        EXPECT_EQ(asked()[0].icon, PromptIcon::Error);
        settleDeletes();
        EXPECT_EQ(windows.alive, 0) << "the half-made window is gone";
    }
}

TEST_F(MainViewSendingTest, AWindowThatCannotBeMadeOrAMissingFamilyOpensNothing) {
    windows.failCreate = true;
    EXPECT_EQ(view->SendMessageToUsers(ids({"leesy"})), nullptr);
    EXPECT_EQ(view->SendGroupMessageWithFiles({QStringLiteral("/tmp/a")}), nullptr);
    EXPECT_EQ(windows.made.size(), 2u);
    EXPECT_TRUE(asked().isEmpty());

    view->SetCollaborators(ClientCollaborators{});
    windows.failCreate = false;
    windows.made.clear();
    EXPECT_EQ(view->SendFileToUsers(ids({"leesy"})), nullptr);
    EXPECT_EQ(view->OpenSendFileWindow(), nullptr);
    EXPECT_TRUE(windows.made.empty());
    EXPECT_TRUE(asked().isEmpty());
}

TEST_F(MainViewSendingTest, GroupMessagesTakeTheirValuesAsGivenAndFilesBeforeTheyShow) {
    ComposeWindow* window =
        view->SendGroupMessageToUsers(ids({"leesy", "kimmj"}), QStringLiteral("본문"), 7);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind(), Kind::GroupMessage);
    EXPECT_EQ(windows.made[0].recipients, ids({"leesy", "kimmj"}));
    EXPECT_EQ(windows.made[0].text, QStringLiteral("본문"));
    EXPECT_EQ(windows.made[0].number, 7);
    EXPECT_TRUE(windows.made[0].files.empty());

    const QStringList files = {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b c.txt")};
    ComposeWindow* withFiles = view->SendGroupMessageWithFiles(files);
    ASSERT_NE(withFiles, nullptr);
    EXPECT_TRUE(windows.made[1].recipients.isEmpty());
    EXPECT_EQ(windows.made[1].calls, QStringList({"skin", "centre", "files", "show"}));
    ASSERT_EQ(windows.made[1].files.size(), 1u);
    EXPECT_EQ(windows.made[1].files[0], files);
    EXPECT_TRUE(windows.made[1].window->isVisible());
}

// Without a tree selection to look at: the search tab, whose page lists no
// one here, and the favourites tab.
TEST_F(MainViewSendingTest, TheButtonsOnTheSearchAndFavouritesTabs) {
    serverValue("USE_SMS", QStringLiteral("Y"));
    const QString noteTab = text("쪽지 전송이 가능한 탭으로 이동합니다.");
    const QString smsTab = text("대화가 가능한 탭으로 이동합니다.");
    const struct {
        const char* name;
        int tab;
        std::uintptr_t button;
        QString prompt;
        std::optional<Kind> opened;
        bool sms;
    } cases[] = {
        {"note, search", 2, CMainView::kCommandSendMessage, {}, Kind::Note, false},
        {"file, search", 2, CMainView::kCommandSendFile, {}, Kind::File, false},
        {"SMS, search", 2, CMainView::kCommandSendSms, {}, {}, true},
        {"note, favourites", 3, CMainView::kCommandSendMessage, noteTab, {}, false},
        {"file, favourites", 3, CMainView::kCommandSendFile, {}, Kind::File, false},
        {"SMS, favourites", 3, CMainView::kCommandSendSms, smsTab, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->TabButton(c.tab).click();
        ASSERT_TRUE(view->TabButton(c.tab).IsSelected());
        resetPrompts();
        windows.made.clear();
        host.smsRequests.clear();
        EXPECT_EQ(command(c.button), 1);
        if (c.prompt.isEmpty()) {
            EXPECT_TRUE(asked().isEmpty());
        } else {
            ASSERT_EQ(asked().size(), 1);
            EXPECT_EQ(asked()[0].text, c.prompt);
            EXPECT_EQ(asked()[0].icon, PromptIcon::Information);
            EXPECT_TRUE(view->TabButton(0).IsSelected()) << "the buddy tab comes forward";
        }
        if (c.opened) {
            ASSERT_EQ(windows.made.size(), 1u);
            EXPECT_EQ(windows.made[0].kind, *c.opened);
            EXPECT_TRUE(windows.made[0].recipients.isEmpty());
            EXPECT_TRUE(windows.made[0].window->isVisible());
            windows.made[0].window->Close();
        } else {
            EXPECT_TRUE(windows.made.empty());
        }
        ASSERT_EQ(host.smsRequests.size(), c.sms ? 1u : 0u);
        if (c.sms) {
            EXPECT_EQ(host.smsRequests[0].type, 1);
            EXPECT_TRUE(host.smsRequests[0].userIds.isEmpty());
        }
    }
}

TEST_F(MainViewSendingTest, TheSmsButtonDoesNothingUnlessTheServerAllowsSms) {
    view->TabButton(3).click();
    for (const char* value : {"", "N", "y"}) {
        SCOPED_TRACE(value);
        CDBEmulator::Instance().Clear();
        serverValue("USE_SMS", QString::fromLatin1(value));
        resetPrompts();
        EXPECT_EQ(command(CMainView::kCommandSendSms), 1);
        EXPECT_TRUE(asked().isEmpty());
        EXPECT_TRUE(host.smsRequests.empty());
        EXPECT_TRUE(view->TabButton(3).IsSelected());
    }
}

}  // namespace
