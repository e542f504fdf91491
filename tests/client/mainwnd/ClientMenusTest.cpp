// The tray and presence menus as the user sees them, per login state and
// single sign-on setting, under the offscreen platform; a presence chosen in
// the menu reaches the frame and sends its packet.

#include <algorithm>
#include <iterator>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/ClientMenus.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuDefinitions.h"
#include "controls/menu/MenuThemeStartup.h"
#include "tests/client/mainwnd/RecordingTrayFrame.h"
#include "tests/controls/menu/MenuTestSupport.h"
#include "tests/controls/menu/MenuTestValues.h"

namespace {

namespace cmd = client_command;

const CNewMenuItemData* dataOf(const QAction* action) {
    return CNewMenuItemData::ofAction(action);
}

// "-" for a separator, else the item's text; a default item ends in " *".
QStringList describe(const CNewMenu& menu) {
    QStringList items;
    for (QAction* action : menu.menu()->actions()) {
        const CNewMenuItemData* data = dataOf(action);
        if (action->isSeparator() || (data && data->isSeparator())) {
            items << QStringLiteral("-");
            continue;
        }
        QString text = data ? data->text : action->text();
        if (menu.menu()->defaultAction() == action)
            text += QStringLiteral(" *");
        items << text;
    }
    return items;
}

const QStringList kPresenceTexts = {
    QStringLiteral("온라인(&O)"),      QStringLiteral("자리 비움(&A)"),
    QStringLiteral("다른 용무중(&E)"), QStringLiteral("통화 중(&T)"),
    QStringLiteral("회의 중(&M)"),     QStringLiteral("오프라인 표시(&L)")};

class ClientMenusTest : public ::testing::Test {
protected:
    ClientMenusTest() { registerClientMenus(); }
    ~ClientMenusTest() override {
        MenuDefinitions::Unregister(kTrayMenuNumber);
        MenuDefinitions::Unregister(kStateMenuNumber);
        MenuDefinitions::Unregister(kSystemMenuNumber);
    }

    MenuSystemValuesScope values_{knownMenuValues()};
    MenuThemeStartup family_;
    CNewMenu root_;
    RecordingTrayFrame frame_;
};

struct TrayCase {
    const char* name;
    int login;
    const char* appSso;     // MessengerAppInfo/USE_SSO, null when absent
    const char* serverSso;  // the server's USE_SSO, null when absent
    QStringList items;
};

void PrintTo(const TrayCase& c, std::ostream* os) {
    *os << c.name;
}

class TrayMenuItems : public ClientMenusTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(TrayMenuItems, AreTrimmedToTheLoginStateAndSignOn) {
    const TrayCase& c = GetParam();
    frame_.login = c.login;
    if (c.appSso)
        frame_.appSettings[QStringLiteral("USE_SSO")] = QString::fromUtf8(c.appSso);
    if (c.serverSso)
        frame_.serverValues[QStringLiteral("USE_SSO")] = QString::fromUtf8(c.serverSso);
    CNewMenu* tray = buildTrayMenu(root_, frame_);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(describe(*tray), c.items);
    EXPECT_EQ(tray->FindItemData(cmd::Help), nullptr);
}

const QString kSettings = QStringLiteral("환경 설정(&C)...");
const QString kLogin = QStringLiteral("로그인(&L)");
const QString kLogout = QStringLiteral("로그 아웃(&O)");
const QString kOpen = QStringLiteral("메신저 열기(&M) *");
const QString kQuit = QStringLiteral("메신저 종료(&Q)");
const QString kFunctions = QStringLiteral("기능(&F)");
const QString kPresence = QStringLiteral("내 상태 변경(&S)");
const QString kSep = QStringLiteral("-");

INSTANTIATE_TEST_SUITE_P(
    States, TrayMenuItems,
    ::testing::Values(TrayCase{"LoggedOut",
                               0,
                               nullptr,
                               nullptr,
                               {kSettings, kSep, kLogin, kLogout, kSep, kOpen, kQuit}},
                      TrayCase{
                          "LoggedOutWithSignOn", 0, "Y", nullptr, {kSettings, kSep, kOpen, kQuit}},
                      TrayCase{"LoggedOutServerSignOnIsNotAsked",
                               0,
                               "N",
                               "Y",
                               {kSettings, kSep, kLogin, kLogout, kSep, kOpen, kQuit}},
                      TrayCase{"LoggedIn",
                               2,
                               nullptr,
                               nullptr,
                               {kSettings, kSep, kFunctions, kPresence, kSep, kLogin, kLogout, kSep,
                                kOpen, kQuit}},
                      TrayCase{"LoggedInWithServerSignOn",
                               2,
                               nullptr,
                               "Y",
                               {kSettings, kSep, kFunctions, kPresence, kSep, kOpen, kQuit}},
                      TrayCase{"LoggedInLocalSignOnIsNotAsked",
                               2,
                               "Y",
                               "N",
                               {kSettings, kSep, kFunctions, kPresence, kSep, kLogin, kLogout, kSep,
                                kOpen, kQuit}}),
    [](const auto& info) { return std::string(info.param.name); });

const QString kNickName = QStringLiteral("내 대화명 설정(&N)...");
const QString kPhoto = QStringLiteral("공개 사진 바꾸기(&M)...");
const QString kOnTop = QStringLiteral("항상 위(&T)");
const QString kReceived = QStringLiteral("대화중 받은 파일 폴더 열기(&R)");
const QString kAbout = QStringLiteral("메신저 정보 보기(&I)...");
const QString kNewVersion = QStringLiteral("메신저 새 버전 확인하기(&U)");
const QString kExit = QStringLiteral("종료(&Q)");

class SystemMenuItems : public ClientMenusTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(SystemMenuItems, AreTrimmedToTheLoginStateAndSignOn) {
    const TrayCase& c = GetParam();
    frame_.login = c.login;
    if (c.appSso)
        frame_.appSettings[QStringLiteral("USE_SSO")] = QString::fromUtf8(c.appSso);
    if (c.serverSso)
        frame_.serverValues[QStringLiteral("USE_SSO")] = QString::fromUtf8(c.serverSso);
    CNewMenu* menu = buildSystemMenu(root_, frame_, false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(describe(*menu), c.items);
    for (std::uintptr_t gone : {cmd::Help, cmd::ChangePassword})
        EXPECT_EQ(menu->FindItemData(gone), nullptr) << gone;
}

const QStringList kSystemMenuTail = {kSep,   kOnTop, kSettings,   kSep, kReceived, kSep,
                                     kAbout, kSep,   kNewVersion, kSep, kExit};

QStringList systemMenu(QStringList head) {
    return head + kSystemMenuTail;
}

INSTANTIATE_TEST_SUITE_P(
    States, SystemMenuItems,
    ::testing::Values(
        TrayCase{"LoggedOut", 0, nullptr, nullptr, systemMenu({kLogin, kLogout})},
        TrayCase{"LoggedOutWithSignOn", 0, "Y", nullptr, kSystemMenuTail.mid(1)},
        TrayCase{"LoggedOutServerSignOnIsNotAsked", 0, "N", "Y", systemMenu({kLogin, kLogout})},
        TrayCase{"LoggedIn", 2, nullptr, nullptr,
                 systemMenu({kLogin, kLogout, kSep, kFunctions, kPresence, kNickName, kPhoto})},
        TrayCase{"LoggedInWithServerSignOn", 2, nullptr, "Y",
                 systemMenu({kFunctions, kPresence, kNickName, kPhoto})},
        TrayCase{"LoggedInLocalSignOnIsNotAsked", 2, "Y", "N",
                 systemMenu({kLogin, kLogout, kSep, kFunctions, kPresence, kNickName, kPhoto})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientMenusTest, TheSystemMenuChecksAlwaysOnTopAndSetsUpItsPresenceItems) {
    frame_.login = 2;
    frame_.state = 3;
    for (bool onTop : {false, true}) {
        CNewMenu root;
        CNewMenu* menu = buildSystemMenu(root, frame_, onTop);
        ASSERT_NE(menu, nullptr);
        const CNewMenuItemData* item = menu->FindItemData(cmd::AlwaysOnTop);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->action()->isChecked(), onTop);
        CNewMenu* presence = menu->GetSubMenu(4);
        ASSERT_NE(presence, nullptr);
        EXPECT_EQ(describe(*presence), kPresenceTexts);
        const CNewMenuItemData* meeting = presence->FindItemData(cmd::Meeting);
        ASSERT_NE(meeting, nullptr);
        EXPECT_TRUE(meeting->action()->isChecked());
        root.DestroyMenuData();
    }
}

TEST_F(ClientMenusTest, TheTrayPresencePopupHoldsTheSixPresencesWithPictures) {
    frame_.state = 4;
    CNewMenu* tray = buildTrayMenu(root_, frame_);
    ASSERT_NE(tray, nullptr);
    CNewMenu* presence = tray->GetSubMenu(3);
    ASSERT_NE(presence, nullptr);
    EXPECT_EQ(describe(*presence), kPresenceTexts);
    for (QAction* action : presence->menu()->actions()) {
        const CNewMenuItemData* data = dataOf(action);
        ASSERT_NE(data, nullptr);
        EXPECT_NE(data->iconSource(), nullptr) << data->text.toStdString();
        EXPECT_GE(data->imageIndex, 0) << data->text.toStdString();
        EXPECT_TRUE(action->isEnabled());
        EXPECT_EQ(action->isChecked(), data->command == cmd::Phone) << data->text.toStdString();
    }
    CNewMenu* functions = tray->GetSubMenu(2);
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(describe(*functions),
              (QStringList{
                  QStringLiteral("회의실 접속(&M)"), QStringLiteral("화상 회의실 접속(&V)"), kSep,
                  QStringLiteral("메시지 사서함 열기(&B)..."), kSep, QStringLiteral("메모(&M)")}));
}

TEST_F(ClientMenusTest, TheStateMenuEndsWithTheNameAndPhotoItems) {
    CNewMenu* state = buildStateMenu(root_, frame_);
    ASSERT_NE(state, nullptr);
    QStringList expected = kPresenceTexts;
    expected << kSep << QStringLiteral("내 대화명 설정...")
             << QStringLiteral("공개 사진 바꾸기...");
    EXPECT_EQ(describe(*state), expected);
    for (std::uintptr_t removed : {cmd::FocusTime, cmd::AtMeal, cmd::CustomState})
        EXPECT_EQ(state->FindItemData(removed), nullptr) << removed;
}

struct EnablingCase {
    int login;
    int state;
    bool enabled;
    std::uintptr_t checkedCommand;  // 0: none checked
};

void PrintTo(const EnablingCase& c, std::ostream* os) {
    *os << "login " << c.login << ", state " << c.state;
}

class PresenceEnabling : public ClientMenusTest,
                         public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(PresenceEnabling, FollowsTheLoginAndThePresence) {
    frame_.login = GetParam().login;
    frame_.state = GetParam().state;
    CNewMenu* state = buildStateMenu(root_, frame_);
    ASSERT_NE(state, nullptr);
    for (QAction* action : state->menu()->actions()) {
        const CNewMenuItemData* data = dataOf(action);
        if (!data || !presenceOfCommand(data->command))
            continue;
        EXPECT_EQ(action->isEnabled(), GetParam().enabled) << data->text.toStdString();
        EXPECT_EQ(action->isChecked(), data->command == GetParam().checkedCommand)
            << data->text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, PresenceEnabling,
    ::testing::Values(EnablingCase{0, 1, false, 0}, EnablingCase{2, 1, true, cmd::Online},
                      EnablingCase{2, 2, true, cmd::Away}, EnablingCase{2, 3, true, cmd::Meeting},
                      EnablingCase{2, 4, true, cmd::Phone}, EnablingCase{2, 5, true, cmd::Busy},
                      EnablingCase{2, 0, true, cmd::ShowOffline}));

// The sibling-program items of the functions popup, per login state and
// whether the sticky notes run; the note list is always enabled.
const std::uintptr_t kSiblingItems[] = {cmd::MeetingRoom, cmd::VideoMeetingRoom, cmd::MessageBox,
                                        cmd::NewMemo,     cmd::ShowAllMemos,     cmd::HideAllMemos,
                                        cmd::MemoList,    cmd::MemoSettings};
const std::vector<std::uintptr_t> kLoginItems = {cmd::MeetingRoom, cmd::VideoMeetingRoom,
                                                 cmd::MessageBox, cmd::MemoList, cmd::MemoSettings};
const std::vector<std::uintptr_t> kAllSiblingItems(std::begin(kSiblingItems),
                                                   std::end(kSiblingItems));

struct SiblingEnablingCase {
    const char* name;
    int login;
    bool stickleRunning;
    std::vector<std::uintptr_t> enabled;
};

void PrintTo(const SiblingEnablingCase& c, std::ostream* os) {
    *os << c.name;
}

class SiblingEnabling : public ClientMenusTest,
                        public ::testing::WithParamInterface<SiblingEnablingCase> {
protected:
    bool expectedEnabled(std::uintptr_t command) const {
        const std::vector<std::uintptr_t>& enabled = GetParam().enabled;
        return std::find(enabled.begin(), enabled.end(), command) != enabled.end();
    }
    // The items as the menu shows them; a logged-out menu has no functions
    // popup, so none of them.
    void expectItems(const CNewMenu& menu) const {
        for (std::uintptr_t command : kSiblingItems) {
            const CNewMenuItemData* data = menu.FindItemData(command);
            if (GetParam().login == 0) {
                EXPECT_EQ(data, nullptr) << command;
                continue;
            }
            ASSERT_NE(data, nullptr) << command;
            ASSERT_NE(data->action(), nullptr) << command;
            EXPECT_EQ(data->action()->isEnabled(), expectedEnabled(command)) << command;
        }
        for (std::uintptr_t other : {cmd::Settings, cmd::Login, cmd::Logout}) {
            const CNewMenuItemData* data = menu.FindItemData(other);
            ASSERT_NE(data, nullptr) << other;
            EXPECT_TRUE(data->action()->isEnabled()) << other;
        }
    }
};

TEST_P(SiblingEnabling, FollowTheLoginAndTheStickyNotes) {
    frame_.login = GetParam().login;
    frame_.stickleRunning = GetParam().stickleRunning;
    for (std::uintptr_t command : kSiblingItems)
        EXPECT_EQ(siblingCommandEnabled(command, frame_), expectedEnabled(command)) << command;
    EXPECT_TRUE(siblingCommandEnabled(cmd::Settings, frame_));
    {
        SCOPED_TRACE("tray menu");
        CNewMenu root;
        CNewMenu* tray = buildTrayMenu(root, frame_);
        ASSERT_NE(tray, nullptr);
        expectItems(*tray);
        root.DestroyMenuData();
    }
    {
        SCOPED_TRACE("system menu");
        CNewMenu root;
        CNewMenu* system = buildSystemMenu(root, frame_, false);
        ASSERT_NE(system, nullptr);
        expectItems(*system);
        // The About box is for a user logged in, whatever the notes do.
        const CNewMenuItemData* about = system->FindItemData(cmd::About);
        ASSERT_NE(about, nullptr);
        ASSERT_NE(about->action(), nullptr);
        EXPECT_EQ(about->action()->isEnabled(), GetParam().login == 2);
        root.DestroyMenuData();
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, SiblingEnabling,
    ::testing::Values(SiblingEnablingCase{"LoggedOut", 0, false, {cmd::MemoList}},
                      SiblingEnablingCase{"LoggedOutWithNotes", 0, true, {cmd::MemoList}},
                      SiblingEnablingCase{"Connecting", 1, false, {cmd::MemoList}},
                      SiblingEnablingCase{"ConnectingWithNotes", 1, true, {cmd::MemoList}},
                      SiblingEnablingCase{"LoggedIn", 2, false, kLoginItems},
                      SiblingEnablingCase{"LoggedInWithNotes", 2, true, kAllSiblingItems}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresenceCommands, MapToTheirStates) {
    const std::pair<std::uintptr_t, int> table[] = {{cmd::Online, 1},  {cmd::Away, 2},
                                                    {cmd::Meeting, 3}, {cmd::Phone, 4},
                                                    {cmd::Busy, 5},    {cmd::ShowOffline, 0}};
    for (const auto& [command, state] : table)
        EXPECT_EQ(presenceOfCommand(command), state) << command;
    EXPECT_EQ(presenceOfCommand(cmd::AtMeal), std::nullopt);
    EXPECT_EQ(presenceOfCommand(cmd::OpenMessenger), std::nullopt);
}

TEST_F(ClientMenusTest, APresenceChosenInTheMenuReachesTheFrameAndSendsItsPacket) {
    CNewMenu* state = buildStateMenu(root_, frame_);
    ASSERT_NE(state, nullptr);
    menu_test::whenPopupShows(*state->menu(),
                              [](QMenu& popup) { QTest::keyClick(&popup, Qt::Key_T); });
    const std::intptr_t chosen = state->TrackPopupMenu(TPM_RETURNCMD, QPoint(40, 40), {});
    ASSERT_EQ(chosen, std::intptr_t(cmd::Phone));
    EXPECT_TRUE(choosePresence(std::uintptr_t(chosen), frame_));
    EXPECT_EQ(frame_.state, 4);
    ASSERT_EQ(frame_.sent.size(), 1u);
    EXPECT_EQ(frame_.sent[0], QByteArray("Icon\t4\f"));
    ASSERT_EQ(frame_.shownIcons.size(), 1u);
    EXPECT_EQ(frame_.shownIcons[0].tip, QStringLiteral("Tessaly - 통화 중"));
}

TEST_F(ClientMenusTest, ChoosingFailsForOtherCommandsAndWhileTheLinkIsDown) {
    EXPECT_FALSE(choosePresence(cmd::OpenMessenger, frame_));
    EXPECT_TRUE(frame_.sent.empty());
    frame_.connected = false;
    EXPECT_FALSE(choosePresence(cmd::Busy, frame_));
    EXPECT_EQ(frame_.state, 1);
    EXPECT_TRUE(frame_.shownIcons.empty());
}

TEST_F(ClientMenusTest, AnUnregisteredMenuBuildsNothing) {
    MenuDefinitions::Unregister(kTrayMenuNumber);
    EXPECT_EQ(buildTrayMenu(root_, frame_), nullptr);
}

}  // namespace
