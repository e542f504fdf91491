// What the user does with the organisation tree: the user and department
// menus as item lists for each set of options, one menu shown for real, the
// Ctrl shortcuts, the arrow keys and the double-click, the command table
// reaching the frame's actions, adding a user to the own groups, users and
// departments dragged onto other windows (the phone console through the
// bus) and files dropped on the tree.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/UserTreeRules.h"
#include "client/popups/CUserPictureAgent.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuThemeStartup.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "core/ClientMessages.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "tests/client/contacts/OrganisationTreeCommandDoubles.h"
#include "tests/client/contacts/OrganisationTreeTestSupport.h"

using namespace orgtreetest;
using namespace contact_command;

namespace {

constexpr int kWaitMs = 10000;

// The tree with its drop hooks reachable.
class TestTree : public CGroupListTreeCtrl {
public:
    using CGroupListTreeCtrl::IsDropTargetWindow;
    using CGroupListTreeCtrl::OnDropFiles;
    using CGroupListTreeCtrl::OnDropItem;
};

// Keys the tree lets through reach the window it sits in.
class KeyRecordingWindow : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

QStringList lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

const QStringList kPresentationPlain = lines({
    "> 사용자 보기 방식(&V)",
    "  32999 기본 정보 [checked]",
    "  33003 기본 정보 + 대화명",
    "  33004 대화명 + 기본 정보",
    "  33024 대화명",
});
const QStringList kSortPlain = lines({
    "> 사용자 정렬 방식(&H)",
    "  32971 기본 정렬(&D) [checked]",
    "  32972 온라인 사용자 우선(&O)",
});

class GroupListTreeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        previousConfigPath = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(configPath);
        platform::setClock(&clock);
        platform::MessageDispatcher::instance().setTimerSource(&timers);
        platform::setPrompt(&prompt);
        directory.Clear();
        registerContactMenus();
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CMyInfo_::SetMyState(1);
        CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        tree = std::make_unique<TestTree>();
        tree->SetMainFrameActions(&actions);
    }
    void TearDown() override {
        tree.reset();
        CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
        CMyInfo_::ClearAtLogout();
        directory.Clear();
        platform::setPrompt(nullptr);
        platform::MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
        CEnviromentInfo_::SetConfigFilePath(previousConfigPath);
    }

    void department(const char* id, const char* parent, int order, const char* name) {
        directory.AddOrganization(id, parent, QString(), QStringLiteral("6"),
                                  QString::fromUtf8(name), QString::number(order));
    }
    void user(const char* id, const char* parent, int state, int order, const char* name) {
        directory.AddOrganization(id, parent, QStringLiteral("10.0.0.1"), QString::number(state),
                                  QString::fromUtf8(name), QString::number(order));
    }
    void config(const char* line) { directory.AddConfigurationInfo(QString::fromUtf8(line)); }
    void setting(const char* section, const char* key, const char* value) {
        CIniWriter(configPath).WriteString(section, key, QString::fromUtf8(value));
    }

    // 개발본부 (D1) with two users, the loaded 서버팀 (D11) with two, the
    // empty 빈팀 (D12) and the unopened 기획팀 (D13); 영업본부 (D2) unopened.
    void organisation() {
        department("D1", "0", 1, "개발본부");
        department("D11", "D1", 1, "서버팀");
        department("D12", "D1", 2, "빈팀");
        department("D13", "D1", 3, "기획팀");
        department("D2", "0", 2, "영업본부");
        user("k1", "D1", 1, 1, "김개발#팀장");
        user("k2", "D1", 0, 2, "고오프#사원");
        user("s1", "D11", 1, 1, "서준#선임");
        user("s2", "D11", 2, 2, "서아#책임");
        user("t1", "D13", 1, 1, "태기획#대리");
        user("p1", "D2", 1, 1, "박영업#과장");
        platform::sendMessage(tree->handle(), UM_REBUILD_GROUP_LIST, 1, 0);
        rowsArrived("D1");
        load("D11");
        load("D12");
    }
    void rowsArrived(const QString& departmentId) {
        const QString text = departmentId;
        platform::sendMessage(tree->handle(), UM_REBUILD_GROUP_LIST, 2,
                              reinterpret_cast<std::intptr_t>(&text));
    }
    void load(const QString& departmentId) {
        const TreeItem item = tree->FindItem(departmentId);
        ASSERT_NE(item, 0u) << departmentId.toStdString();
        tree->Expand(item, CCustomTreeCtrl::TVE_EXPAND);
        rowsArrived(departmentId);
    }
    TreeItem item(const char* id) const { return tree->FindItem(QString::fromLatin1(id)); }
    void select(const char* id) { ASSERT_TRUE(tree->SelectItem(item(id))) << id; }

    void showTree() {
        tree->setGeometry(50, 50, 260, 400);
        tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    }
    QPoint textCentre(const char* id) { return tree->GetItemTextRect(item(id)).center(); }
    // A double-click as the desktop sends it: press, release, double-click,
    // release.
    void doubleClickAt(const QPoint& at) {
        const QPoint global = tree->viewport()->mapToGlobal(at);
        for (const auto& [type, buttons] :
             {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()},
              std::pair{QEvent::MouseButtonDblClick, Qt::MouseButtons(Qt::LeftButton)},
              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}}) {
            QMouseEvent event(type, QPointF(at), QPointF(global), Qt::LeftButton, buttons, {});
            QApplication::sendEvent(tree->viewport(), &event);
        }
    }

    QTemporaryDir settingsDir;
    QString configPath = settingsDir.filePath(QStringLiteral("Messenger.Config"));
    QString previousConfigPath;
    CDBEmulator& directory = CDBEmulator::Instance();
    platform::ManualClock clock;
    platform::ManualTimerSource timers{clock};
    platform::ScriptedPrompt prompt;
    RecordingFrameActions actions;
    // A window the tree may be put in; it outlives the tree.
    KeyRecordingWindow host;
    std::unique_ptr<TestTree> tree;
};

// --- the menus as lists --------------------------------------------------------

struct UserMenuCase {
    const char* name;
    CGroupListTreeCtrl::UserMenuOptions options;
    QStringList expected;
};

class UserMenuTest : public GroupListTreeCommandsTest,
                     public ::testing::WithParamInterface<UserMenuCase> {};

CGroupListTreeCtrl::UserMenuOptions allOn() {
    CGroupListTreeCtrl::UserMenuOptions options;
    options.hasRecord = true;
    options.userState = 1;
    options.ownState = 1;
    options.useSms = true;
    options.groupMessageAvailable = true;
    options.useUc = true;
    return options;
}

CGroupListTreeCtrl::UserMenuOptions allOff() {
    CGroupListTreeCtrl::UserMenuOptions options;
    options.hasRecord = true;
    options.userState = 1;
    options.ownState = 1;
    return options;
}

template <typename Change>
CGroupListTreeCtrl::UserMenuOptions with(CGroupListTreeCtrl::UserMenuOptions options,
                                         Change change) {
    change(options);
    return options;
}

const QStringList kHeader =
    lines({"32986   [grayed ownerdraw]", "32984   [grayed ownerdraw]", "-"});

TEST_P(UserMenuTest, TheMenuReadsAsTheOptionsSay) {
    EXPECT_EQ(describeMenuItems(CGroupListTreeCtrl::ComposeUserMenu(GetParam().options)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, UserMenuTest,
    ::testing::Values(UserMenuCase{"EveryOptionOn", allOn(),
                                   kHeader +
                                       lines({
                                           "33043 지난 대화 내용 보기(&H)",
                                           "-",
                                           "32902 대화 하기(&W)\tCtrl+W",
                                           "32990 화상 대화(&S)\tCtrl+S",
                                           "32991 음성 대화(&K)\tCtrl+K",
                                           "32903 쪽지 전송(&M)\tCtrl+M",
                                           "32904 파일 전송(&F)\tCtrl+F",
                                           "33018 동보 메시지 전송(&G)\tCtrl+G",
                                           "-",
                                           "33015 원격 제어 요청하기(&O)\tCtrl+O",
                                           "-",
                                           "33028 문자(SMS) 보내기(&P)\tCtrl+P",
                                           "-",
                                           "> 전화 걸기(&C)\tCtrl+C",
                                           "  33046 일반 전화",
                                           "  33047 휴대 전화",
                                           "> 통화 전달(&T)\tCtrl+T",
                                           "  33048 일반 전화",
                                           "-",
                                           "32905 내목록에 추가(&L)\tCtrl+L",
                                           "32906 사용자 정보 보기(&U)\tCtrl+U",
                                           "-",
                                       }) +
                                       kPresentationPlain + kSortPlain},
                      UserMenuCase{"EveryOptionOffOnlineFirstNickNameFirst",
                                   with(allOff(),
                                        [](auto& o) {
                                            o.sortMethod = 1;
                                            o.presentationMethod = 2;
                                        }),
                                   kHeader + lines({
                                                 "33043 지난 대화 내용 보기(&H)",
                                                 "-",
                                                 "32902 대화 하기(&W)\tCtrl+W",
                                                 "32990 화상 대화(&S)\tCtrl+S",
                                                 "32991 음성 대화(&K)\tCtrl+K",
                                                 "32903 쪽지 전송(&M)\tCtrl+M",
                                                 "32904 파일 전송(&F)\tCtrl+F",
                                                 "33018 동보 메시지 전송(&G)\tCtrl+G [grayed]",
                                                 "-",
                                                 "33015 원격 제어 요청하기(&O)\tCtrl+O",
                                                 "-",
                                                 "32905 내목록에 추가(&L)\tCtrl+L",
                                                 "32906 사용자 정보 보기(&U)\tCtrl+U",
                                                 "-",
                                                 "> 사용자 보기 방식(&V)",
                                                 "  32999 기본 정보",
                                                 "  33003 기본 정보 + 대화명",
                                                 "  33004 대화명 + 기본 정보 [checked]",
                                                 "  33024 대화명",
                                                 "> 사용자 정렬 방식(&H)",
                                                 "  32971 기본 정렬(&D)",
                                                 "  32972 온라인 사용자 우선(&O) [checked]",
                                             })},
                      UserMenuCase{"PhoneLabelNamesBothOfficePhonesAndUserInfoHidden",
                                   with(allOff(),
                                        [](auto& o) {
                                            o.useUc = true;
                                            o.phoneLabel = QStringLiteral("내선 전화");
                                            o.hideUserInfo = true;
                                            o.presentationMethod = 3;
                                        }),
                                   kHeader +
                                       lines({
                                           "33043 지난 대화 내용 보기(&H)",
                                           "-",
                                           "32902 대화 하기(&W)\tCtrl+W",
                                           "32990 화상 대화(&S)\tCtrl+S",
                                           "32991 음성 대화(&K)\tCtrl+K",
                                           "32903 쪽지 전송(&M)\tCtrl+M",
                                           "32904 파일 전송(&F)\tCtrl+F",
                                           "33018 동보 메시지 전송(&G)\tCtrl+G [grayed]",
                                           "-",
                                           "33015 원격 제어 요청하기(&O)\tCtrl+O",
                                           "-",
                                           "> 전화 걸기(&C)\tCtrl+C",
                                           "  33046 내선 전화",
                                           "  33047 휴대 전화",
                                           "> 통화 전달(&T)\tCtrl+T",
                                           "  33048 내선 전화",
                                           "-",
                                           "32905 내목록에 추가(&L)\tCtrl+L",
                                           "-",
                                           "> 사용자 보기 방식(&V)",
                                           "  32999 기본 정보",
                                           "  33003 기본 정보 + 대화명",
                                           "  33004 대화명 + 기본 정보",
                                           "  33024 대화명 [checked]",
                                       }) +
                                       kSortPlain},
                      UserMenuCase{"WithoutRecordNoPictureHeader",
                                   with(allOff(), [](auto& o) { o.hasRecord = false; }),
                                   lines({
                                       "33043 지난 대화 내용 보기(&H)",
                                       "-",
                                       "32902 대화 하기(&W)\tCtrl+W",
                                       "32990 화상 대화(&S)\tCtrl+S",
                                       "32991 음성 대화(&K)\tCtrl+K",
                                       "32903 쪽지 전송(&M)\tCtrl+M",
                                       "32904 파일 전송(&F)\tCtrl+F",
                                       "33018 동보 메시지 전송(&G)\tCtrl+G [grayed]",
                                       "-",
                                       "33015 원격 제어 요청하기(&O)\tCtrl+O",
                                       "-",
                                       "32905 내목록에 추가(&L)\tCtrl+L",
                                       "32906 사용자 정보 보기(&U)\tCtrl+U",
                                       "-",
                                   }) + kPresentationPlain +
                                       kSortPlain}),
    [](const auto& info) { return std::string(info.param.name); });

struct PresenceCase {
    const char* name;
    bool hasRecord;
    int userState;
    int ownState;
    bool greyed;
};

class UserMenuPresenceTest : public GroupListTreeCommandsTest,
                             public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(UserMenuPresenceTest, ChatVideoVoiceAndRemoteControlAreGreyWhenEitherSideIsOffline) {
    const PresenceCase& c = GetParam();
    const MenuItems items = CGroupListTreeCtrl::ComposeUserMenu(with(allOn(), [&](auto& o) {
        o.hasRecord = c.hasRecord;
        o.userState = c.userState;
        o.ownState = c.ownState;
    }));
    for (const std::uintptr_t command : {Chat, VideoChat, VoiceChat, RemoteControl})
        EXPECT_EQ(menuCommandGrayed(items, command), c.greyed) << command;
    for (const std::uintptr_t command : {Note, File, GroupMessage, Sms, AddToMyList, UserInfo})
        EXPECT_FALSE(menuCommandGrayed(items, command)) << command;
}

INSTANTIATE_TEST_SUITE_P(States, UserMenuPresenceTest,
                         ::testing::Values(PresenceCase{"BothOnline", true, 1, 1, false},
                                           PresenceCase{"BothAway", true, 2, 3, false},
                                           PresenceCase{"UserOffline", true, 0, 1, true},
                                           PresenceCase{"OwnOffline", true, 1, 0, true},
                                           PresenceCase{"NoRecordOwnOnline", false, 0, 1, false},
                                           PresenceCase{"NoRecordOwnOffline", false, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DepartmentMenuCase {
    const char* name;
    bool groupMessageAvailable;
    bool useSmsGroup;
    QStringList expected;
};

class DepartmentMenuTest : public GroupListTreeCommandsTest,
                           public ::testing::WithParamInterface<DepartmentMenuCase> {};

TEST_P(DepartmentMenuTest, TheMenuReadsAsTheOptionsSay) {
    CGroupListTreeCtrl::DepartmentMenuOptions options;
    options.groupMessageAvailable = GetParam().groupMessageAvailable;
    options.useSmsGroup = GetParam().useSmsGroup;
    EXPECT_EQ(describeMenuItems(CGroupListTreeCtrl::ComposeDepartmentMenu(options)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, DepartmentMenuTest,
    ::testing::Values(
        DepartmentMenuCase{
            "GroupMessagesAndSms", true, true,
            lines({"33016   [grayed ownerdraw]", "32914 선택 부서 동보 메시지 전송(&M)\tCtrl+M",
                   "32913 모든 하위 부서 동보 메시지 전송(&F)\tCtrl+F", "-"}) +
                kPresentationPlain + kSortPlain +
                lines({"-", "21110 선택 부서 문자(SMS) 보내기(&P)\tCtrl+P",
                       "21111 모든 하위 부서 문자(SMS) 보내기(&P)\tCtrl+P"})},
        DepartmentMenuCase{
            "NeitherAvailable", false, false,
            lines({"33016   [grayed ownerdraw]",
                   "32914 선택 부서 동보 메시지 전송(&M)\tCtrl+M [grayed]",
                   "32913 모든 하위 부서 동보 메시지 전송(&F)\tCtrl+F [grayed]", "-"}) +
                kPresentationPlain + kSortPlain}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupListTreeCommandsTest, TheMenuOptionsComeFromTheServerTheSettingsFileAndTheTree) {
    const CGroupListTreeCtrl::UserMenuOptions none = tree->CurrentUserMenuOptions(nullptr);
    EXPECT_FALSE(none.hasRecord);
    EXPECT_TRUE(none.ownState == 1 && !none.useSms && !none.groupMessageAvailable && !none.useUc &&
                none.phoneLabel.isEmpty() && !none.hideUserInfo && none.sortMethod == 0 &&
                none.presentationMethod == 0);

    for (const char* line :
         {"USE_SMS:Y", "GM_AVAILABLE:Y", "USE_UC:Y", "PHONELABEL:내선", "USE_SMS_GROUP:Y"})
        config(line);
    setting("MessengerAppInfo", "HIDE_USER_INFO", "1");
    CMyInfo_::SetMyState(3);
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(2, false);
    tree->SetSortMethod(1);
    _tagTreeData record;
    record.nState = 4;
    const CGroupListTreeCtrl::UserMenuOptions user = tree->CurrentUserMenuOptions(&record);
    EXPECT_TRUE(user.hasRecord && user.useSms && user.groupMessageAvailable && user.useUc &&
                user.hideUserInfo);
    EXPECT_EQ(user.userState, 4);
    EXPECT_EQ(user.ownState, 3);
    EXPECT_EQ(user.phoneLabel, QStringLiteral("내선"));
    EXPECT_EQ(user.sortMethod, 1);
    EXPECT_EQ(user.presentationMethod, 2);
    const CGroupListTreeCtrl::DepartmentMenuOptions department =
        tree->CurrentDepartmentMenuOptions();
    EXPECT_TRUE(department.groupMessageAvailable && department.useSmsGroup);
    EXPECT_EQ(department.sortMethod, 1);
    EXPECT_EQ(department.presentationMethod, 2);

    setting("MessengerAppInfo", "HIDE_USER_INFO", "0");
    config("USE_SMS:y");
    EXPECT_FALSE(tree->CurrentUserMenuOptions(&record).hideUserInfo);
    EXPECT_FALSE(tree->CurrentUserMenuOptions(&record).useSms) << "only \"Y\" turns SMS on";
}

// --- the menu shown ------------------------------------------------------------

// Opens the menu of the item by a right click and picks the command in it
// (searching its pop-ups); the menu's lines are read while it is open.
struct ShownMenu {
    bool shown = false;
    QStringList texts;
    QString pictureUserId;  // whose picture the open menu was bound to
    QColor headerColour;    // drawn at the left end of the first row
    int secondRowHeight = 0;
};

ShownMenu rightClickAndChoose(CGroupListTreeCtrl& tree, const QPoint& at, std::uintptr_t command) {
    // The menus are drawn by the process's menu themes, as in the program.
    const MenuThemeStartup themes;
    ShownMenu result;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        result.shown = true;
        if (CUserPictureAgent::Instance().BoundMenu() == menu)
            result.pictureUserId = CUserPictureAgent::Instance().MenuPicture().m_strUserId;
        const QRect header = menu->actionGeometry(menu->actions().value(0));
        const QImage shot = menu->grab().toImage();
        result.secondRowHeight = menu->actionGeometry(menu->actions().value(1)).height();
        result.headerColour = shot.pixelColor(header.left() + 1, header.center().y());
        for (QAction* action : menu->actions()) {
            const CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
            result.texts << (data ? data->text : action->text());
            if (data && data->command == command) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    // A menu that never closes is closed all the same.
    QTimer::singleShot(kWaitMs, &scope, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &event);
    return result;
}

TEST_F(GroupListTreeCommandsTest, ARightClickShowsTheUserMenuAndTheChosenCommandArrives) {
    config("GM_AVAILABLE:Y");
    organisation();
    ASSERT_NO_FATAL_FAILURE(showTree());
    const ShownMenu menu = rightClickAndChoose(*tree, textCentre("s1"), GroupMessage);
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(tree->GetSelectedItem(), item("s1")) << "the right click selects the user";
    EXPECT_EQ(menu.pictureUserId, QStringLiteral("s1"));
    EXPECT_EQ(menu.headerColour, QColor(0, 109, 180)) << "the caption row over the picture";
    EXPECT_EQ(menu.secondRowHeight, CUserPictureAgent::kMenuPictureHeight);
    EXPECT_EQ(CUserPictureAgent::Instance().BoundMenu(), nullptr) << "unbound when closed";
    EXPECT_TRUE(menu.texts.contains(QStringLiteral("동보 메시지 전송(&G)\tCtrl+G")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.calls.isEmpty(); }, kWaitMs));
    EXPECT_EQ(actions.calls, QStringList{"SendGroupMessageToUsers [s1] '' 0"});
}

TEST_F(GroupListTreeCommandsTest, ARightClickOnADepartmentShowsItsMenu) {
    config("GM_AVAILABLE:Y");
    organisation();
    ASSERT_NO_FATAL_FAILURE(showTree());
    const ShownMenu menu = rightClickAndChoose(*tree, textCentre("D11"), GroupNote);
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(menu.headerColour, QColor(0, 109, 180)) << "the department caption row";
    EXPECT_TRUE(menu.pictureUserId.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.calls.isEmpty(); }, kWaitMs));
    EXPECT_EQ(actions.calls, QStringList{"SendGroupMessageToUsers [] 'D11' 0"});
}

TEST_F(GroupListTreeCommandsTest, NoMenuOnEmptySpaceNorWhileMenusAreOff) {
    organisation();
    ASSERT_NO_FATAL_FAILURE(showTree());
    const QPoint below(20, tree->viewport()->height() - 5);
    ASSERT_EQ(tree->HitTest(below), 0u);
    EXPECT_FALSE(rightClickAndChoose(*tree, below, Chat).shown);
    tree->SetShowCheckBoxes(true);
    EXPECT_FALSE(rightClickAndChoose(*tree, textCentre("s1"), Chat).shown);
    QApplication::processEvents();
    EXPECT_TRUE(actions.calls.isEmpty());
}

// --- keys ----------------------------------------------------------------------

struct ShortcutCase {
    const char* name;
    CGroupListTreeCtrl::SelectionKind selection;
    bool connected;
    bool hideUserInfo;
    bool useSms;
    int key;
    bool consumed;
    std::uintptr_t command;
};

class ShortcutTest : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutTest, TheKeyIsTakenAndRunsItsCommandWhenItsConditionHolds) {
    const ShortcutCase& c = GetParam();
    CGroupListTreeCtrl::ShortcutFacts facts;
    facts.selection = c.selection;
    facts.connected = c.connected;
    facts.hideUserInfo = c.hideUserInfo;
    facts.useSms = c.useSms;
    const CGroupListTreeCtrl::ShortcutDecision decision =
        CGroupListTreeCtrl::DecideShortcut(c.key, facts);
    EXPECT_EQ(decision.consumed, c.consumed);
    EXPECT_EQ(decision.command, c.command);
}

using Kind = CGroupListTreeCtrl::SelectionKind;
INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutTest,
    ::testing::Values(
        ShortcutCase{"WChatsWhenConnected", Kind::User, true, false, false, Qt::Key_W, true, Chat},
        ShortcutCase{"WOfflineTakenOnly", Kind::User, false, false, false, Qt::Key_W, true, 0},
        ShortcutCase{"MNote", Kind::User, false, false, false, Qt::Key_M, true, Note},
        ShortcutCase{"FFile", Kind::User, false, false, false, Qt::Key_F, true, File},
        ShortcutCase{"LAdd", Kind::User, false, false, false, Qt::Key_L, true, AddToMyList},
        ShortcutCase{"UInfo", Kind::User, false, false, false, Qt::Key_U, true, UserInfo},
        ShortcutCase{"UHiddenTakenOnly", Kind::User, true, true, true, Qt::Key_U, true, 0},
        ShortcutCase{"COfficeCall", Kind::User, false, false, false, Qt::Key_C, true, CallOffice},
        ShortcutCase{"SVideo", Kind::User, true, false, false, Qt::Key_S, true, VideoChat},
        ShortcutCase{"SOfflineTakenOnly", Kind::User, false, false, true, Qt::Key_S, true, 0},
        ShortcutCase{"KVoice", Kind::User, true, false, false, Qt::Key_K, true, VoiceChat},
        ShortcutCase{"KOfflineTakenOnly", Kind::User, false, false, false, Qt::Key_K, true, 0},
        ShortcutCase{"ORemote", Kind::User, true, false, false, Qt::Key_O, true, RemoteControl},
        ShortcutCase{"OOfflineTakenOnly", Kind::User, false, false, false, Qt::Key_O, true, 0},
        ShortcutCase{"PSms", Kind::User, false, false, true, Qt::Key_P, true, Sms},
        ShortcutCase{"PNoSmsTakenOnly", Kind::User, true, false, false, Qt::Key_P, true, 0},
        ShortcutCase{"GGroupMessage", Kind::User, false, false, false, Qt::Key_G, true,
                     GroupMessage},
        ShortcutCase{"AUserNotTaken", Kind::User, true, false, false, Qt::Key_A, false, 0},
        ShortcutCase{"DepartmentM", Kind::Department, false, false, false, Qt::Key_M, true,
                     GroupNote},
        ShortcutCase{"DepartmentF", Kind::Department, false, false, false, Qt::Key_F, true,
                     GroupFile},
        ShortcutCase{"DepartmentWNotTaken", Kind::Department, false, false, false, Qt::Key_W, false,
                     0},
        ShortcutCase{"NothingSelected", Kind::None, true, false, true, Qt::Key_M, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyEventCase {
    const char* name;
    const char* selected;
    int key;
    QStringList calls;
    bool reachesWindow;
};

class KeyEventTest : public GroupListTreeCommandsTest,
                     public ::testing::WithParamInterface<KeyEventCase> {};

TEST_P(KeyEventTest, CtrlKeysInTheTreeRunTheirCommands) {
    const KeyEventCase& c = GetParam();
    organisation();
    tree->setParent(&host);
    select(c.selected);
    QTest::keyClick(tree.get(), Qt::Key(c.key), Qt::ControlModifier);
    EXPECT_EQ(actions.calls, c.calls);
    EXPECT_EQ(host.keys.contains(c.key), c.reachesWindow);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyEventTest,
    ::testing::Values(
        KeyEventCase{"OnlineUserChats", "k1", Qt::Key_W, {"StartWhisper [k1]"}, false},
        KeyEventCase{"OfflineUserTakesTheKeyOnly", "k2", Qt::Key_W, {}, false},
        KeyEventCase{"OfflineUserNoVoice", "k2", Qt::Key_K, {}, false},
        KeyEventCase{"AwayUserVideo", "s2", Qt::Key_S, {"StartWhisperCommand [s2] 10"}, false},
        KeyEventCase{"GroupMessageWithoutTheServerSetting",
                     "k2",
                     Qt::Key_G,
                     {"SendGroupMessageToUsers [k2] '' 0"},
                     false},
        KeyEventCase{"OfficeCall", "s1", Qt::Key_C, {"CallOfficePhone [s1]"}, false},
        KeyEventCase{"SmsOffTakenOnly", "s1", Qt::Key_P, {}, false},
        KeyEventCase{
            "DepartmentGroupNote", "D11", Qt::Key_M, {"SendGroupMessageToUsers [] 'D11' 0"}, false},
        KeyEventCase{
            "DepartmentGroupFile", "D11", Qt::Key_F, {"SendGroupMessageToUsers [] 'D11' 1"}, false},
        KeyEventCase{"DepartmentOtherKeyGoesOn", "D11", Qt::Key_W, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupListTreeCommandsTest, TheTreesShortcutsWinOverThoseOfItsWindow) {
    organisation();
    tree->setParent(&host);
    int windowShortcuts = 0;
    QAction closeWindow(&host);
    closeWindow.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    closeWindow.setShortcutContext(Qt::WindowShortcut);
    host.addAction(&closeWindow);
    QObject::connect(&closeWindow, &QAction::triggered, [&] { ++windowShortcuts; });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    tree->setFocus();
    select("k2");  // offline: the key is taken and runs nothing
    QTest::keyClick(tree.get(), Qt::Key_W, Qt::ControlModifier);
    select("k1");
    QTest::keyClick(tree.get(), Qt::Key_W, Qt::ControlModifier);
    select("D11");  // a department does not take Ctrl+W
    QTest::keyClick(tree.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(actions.calls, QStringList{"StartWhisper [k1]"});
    EXPECT_EQ(windowShortcuts, 1);
}

TEST_F(GroupListTreeCommandsTest, UserInformationKeyFollowsTheHiddenSetting) {
    organisation();
    select("s1");
    QTest::keyClick(tree.get(), Qt::Key_U, Qt::ControlModifier);
    setting("MessengerAppInfo", "HIDE_USER_INFO", "1");
    QTest::keyClick(tree.get(), Qt::Key_U, Qt::ControlModifier);
    config("USE_SMS:Y");
    QTest::keyClick(tree.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(actions.calls, (QStringList{"ShowUserInfo [s1]", "SendSmsIfAvailable [s1] 1"}));
}

TEST_F(GroupListTreeCommandsTest, TabAndReturnNeitherActInTheTreeNorLeaveIt) {
    organisation();
    tree->setParent(&host);
    QLineEdit next(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    tree->setFocus();
    select("s1");
    int activated = 0;
    QObject::connect(tree.get(), &QAbstractItemView::activated, [&] { ++activated; });
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(tree.get(), key);
    EXPECT_TRUE(tree->hasFocus());
    EXPECT_EQ(activated, 0);
    EXPECT_TRUE(host.keys.isEmpty());
    EXPECT_EQ(tree->GetSelectedItem(), item("s1"));
}

// --- arrows --------------------------------------------------------------------

struct ArrowCase {
    const char* name;
    const char* selected;
    int key;
    const char* selectedAfter;
    bool expandedAfter;  // of the item first selected
};

class ArrowTest : public GroupListTreeCommandsTest,
                  public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowTest, ArrowsMoveTheSelectionAsTheItemAllows) {
    const ArrowCase& c = GetParam();
    organisation();
    ASSERT_NO_FATAL_FAILURE(showTree());
    tree->setFocus();
    select(c.selected);
    QTest::keyClick(tree.get(), Qt::Key(c.key));
    QApplication::processEvents();
    const _tagTreeData* record = tree->GetItemData(tree->GetSelectedItem());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->strID, QString::fromLatin1(c.selectedAfter));
    EXPECT_EQ(tree->IsItemExpanded(item(c.selected)), c.expandedAfter);
}

// Under 개발본부 the order is 김개발 (k1), 고오프 (k2), 서버팀 (D11) with 서준
// (s1) and 서아 (s2), 빈팀 (D12), 기획팀 (D13, unopened), then 영업본부.
INSTANTIATE_TEST_SUITE_P(
    Keys, ArrowTest,
    ::testing::Values(
        ArrowCase{"LeftOnAUserMovesUp", "s2", Qt::Key_Left, "s1", false},
        ArrowCase{"RightOnAUserMovesDown", "s1", Qt::Key_Right, "s2", false},
        ArrowCase{"LeftOnAnEmptyDepartmentMovesUp", "D12", Qt::Key_Left, "s2", false},
        ArrowCase{"RightOnAnEmptyDepartmentStays", "D12", Qt::Key_Right, "D12", false},
        ArrowCase{"LeftOnAnUnopenedDepartmentMovesUp", "D13", Qt::Key_Left, "D12", false},
        ArrowCase{"LeftOnALoadedDepartmentCloses", "D11", Qt::Key_Left, "D11", false},
        ArrowCase{"RightOnALoadedDepartmentEntersIt", "D11", Qt::Key_Right, "s1", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- double-click --------------------------------------------------------------

struct DoubleClickCase {
    const char* action;
    bool useSms;
    std::uintptr_t command;
};

TEST(GroupListTreeDoubleClick, TheActionSettingPicksTheCommand) {
    const DoubleClickCase cases[] = {
        {"M", false, Note}, {"F", false, File},       {"S", true, Sms},
        {"S", false, 0},    {"P", false, CallOffice}, {"C", false, Chat},
        {"", true, Chat},   {"X", true, Chat},        {"m", true, Chat},
    };
    for (const DoubleClickCase& c : cases)
        EXPECT_EQ(CGroupListTreeCtrl::DoubleClickCommand(QString::fromLatin1(c.action), c.useSms),
                  c.command)
            << c.action << ' ' << c.useSms;
}

TEST_F(GroupListTreeCommandsTest, DoubleClickOnAUserRunsTheSettingsCommand) {
    organisation();
    ASSERT_NO_FATAL_FAILURE(showTree());
    int viewDoubleClicks = 0;
    QObject::connect(tree.get(), &QAbstractItemView::doubleClicked, [&] { ++viewDoubleClicks; });
    const auto doubleClick = [&](const char* id) { doubleClickAt(textCentre(id)); };
    doubleClick("k2");  // no setting: a chat, whatever the presence
    setting("MessengerAppInfo", "USER_DBLCLK_ACTION", "M");
    doubleClick("s1");
    doubleClick("D11");  // a department runs nothing
    setting("MessengerAppInfo", "USER_DBLCLK_ACTION", "S");
    doubleClick("s1");  // no SMS without the server setting
    tree->SetShowUsers(true);
    setting("MessengerAppInfo", "USER_DBLCLK_ACTION", "F");
    doubleClick("s2");
    EXPECT_EQ(actions.calls, (QStringList{"StartWhisper [k2]", "SendMessageToUsers [s1]"}));
    EXPECT_EQ(viewDoubleClicks, 0) << "the view's own double-click never runs";
}

TEST_F(GroupListTreeCommandsTest, ADoubleClickOnThePhoneSquareCallsOnceThenRunsItsAction) {
    organisation();
    tree->SetOfficePhoneCalls(&actions);
    tree->SetUserPhoneState(QStringLiteral("s1"), 1);
    ASSERT_NO_FATAL_FAILURE(showTree());
    doubleClickAt(usertree::phoneSquareOf(tree->GetItemTextRect(item("s1"))).center());
    EXPECT_EQ(actions.calls, (QStringList{"CallOfficePhone [s1]", "StartWhisper [s1]"}));
}

// --- the command table ---------------------------------------------------------

struct CommandCase {
    const char* name;
    const char* selected;  // "" for none
    std::uintptr_t command;
    const char* config;  // a server setting, or ""
    QStringList calls;
};

class CommandTest : public GroupListTreeCommandsTest,
                    public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, TheCommandReachesTheFrame) {
    const CommandCase& c = GetParam();
    organisation();
    if (*c.config)
        config(c.config);
    tree->SetSortMethod(1);
    if (*c.selected)
        select(c.selected);
    platform::sendMessage(tree->handle(), platform::WM_COMMAND, c.command, 0);
    EXPECT_EQ(actions.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(
        CommandCase{"Chat", "k2", Chat, "", {"StartWhisper [k2]"}},
        CommandCase{"Note", "s1", Note, "", {"SendMessageToUsers [s1]"}},
        CommandCase{"File", "s1", File, "", {"SendFileToUsers [s1]"}},
        CommandCase{"UserInfo", "s1", UserInfo, "", {"ShowUserInfo [s1]"}},
        CommandCase{"Video", "s1", VideoChat, "", {"StartWhisperCommand [s1] 10"}},
        CommandCase{"Voice", "s1", VoiceChat, "", {"StartWhisperCommand [s1] 11"}},
        CommandCase{"Remote", "s1", RemoteControl, "", {"StartWhisperCommand [s1] 17"}},
        CommandCase{
            "UserGroupMessage", "s1", GroupMessage, "", {"SendGroupMessageToUsers [s1] '' 0"}},
        CommandCase{"Sms", "s1", Sms, "USE_SMS:Y", {"SendSmsIfAvailable [s1] 1"}},
        CommandCase{"SmsOff", "s1", Sms, "USE_SMS:N", {}},
        CommandCase{"PastConversations", "s1", PastConversations, "", {"SendVoiceMailToUser [s1]"}},
        CommandCase{"CallOffice", "s1", CallOffice, "", {"CallOfficePhone [s1]"}},
        CommandCase{"CallMobile", "s1", CallMobile, "", {"CallMobilePhone [s1]"}},
        CommandCase{"TransferOffice", "s1", TransferOffice, "", {"TransferToOfficePhone [s1]"}},
        CommandCase{"TransferMobile", "s1", TransferMobile, "", {"TransferToMobilePhone [s1]"}},
        CommandCase{"UserCommandOnADepartment", "D11", Chat, "", {}},
        CommandCase{"NoSelection", "", Note, "", {}},
        CommandCase{
            "DepartmentGroupNote", "D11", GroupNote, "", {"SendGroupMessageToUsers [] 'D11' 0"}},
        CommandCase{
            "DepartmentGroupFile", "D1", GroupFile, "", {"SendGroupMessageToUsers [] 'D1' 1"}},
        CommandCase{"DepartmentSms",
                    "D11",
                    DepartmentSms,
                    "USE_SMS_GROUP:Y",
                    {"SendSmsIfAvailable [D11] 2"}},
        CommandCase{"SubDepartmentsSms",
                    "D11",
                    SubDepartmentsSms,
                    "USE_SMS_GROUP:Y",
                    {"SendSmsIfAvailable [D11] 3"}},
        CommandCase{"DepartmentSmsOff", "D11", DepartmentSms, "USE_SMS:Y", {}},
        CommandCase{"DepartmentSmsOnAUser", "s1", DepartmentSms, "USE_SMS_GROUP:Y", {}},
        CommandCase{"SortAlreadyOnlineFirst", "", SortOnlineFirst, "", {}},
        CommandCase{"SortDefault", "", SortDefault, "", {"SetUserSortMethod [] 0 1"}},
        CommandCase{"PresentName", "", PresentName, "", {"SetUserPresentationMethod [] 0 1"}},
        CommandCase{
            "PresentNameNick", "", PresentNameNickName, "", {"SetUserPresentationMethod [] 1 1"}},
        CommandCase{
            "PresentNickName", "", PresentNickNameName, "", {"SetUserPresentationMethod [] 2 1"}},
        CommandCase{"PresentNick", "", PresentNickName, "", {"SetUserPresentationMethod [] 3 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupListTreeCommandsTest, WithoutFrameActionsCommandsAreSkipped) {
    organisation();
    tree->SetMainFrameActions(nullptr);
    select("s1");
    for (const std::uintptr_t command : {Chat, Note, File, GroupMessage, SortOnlineFirst})
        tree->OnCommand(command);
    tree->OnDropFiles({QStringLiteral("/tmp/a.txt")});
    EXPECT_TRUE(actions.calls.isEmpty());
}

// --- add to my list --------------------------------------------------------------

class AddToMyListTest : public GroupListTreeCommandsTest {
protected:
    void SetUp() override {
        GroupListTreeCommandsTest::SetUp();
        organisation();
        CMyInfo_::SetUserId(QStringLiteral("k1"));
        directory.AddMyFolder("1", "0", QStringLiteral("내부서"), "6");
        directory.AddMyFolder("17", "0", QStringLiteral("동료"), "6");
        directory.AddMyFolder("18", "17", QStringLiteral("옛 동료"), "6");
        directory.AddMyFolder("s2", "17", directory.GetUserName("s2"), "2");
        ASSERT_TRUE(myList.Rebuild());
        tree->SetGroupDialogs(&dialogs);
        tree->SetMyListTree(&myList);
    }

    QStringList groupMembers(const char* key) {
        QStringList ids;
        const TreeItem group = myList.GetGroupItem(QString::fromLatin1(key));
        for (TreeItem child = myList.GetChildItem(group); child;
             child = myList.GetNextSiblingItem(child)) {
            if (myList.IsUserItem(child) && myList.GetItemData(child))
                ids << myList.GetItemData(child)->strID;
        }
        return ids;
    }

    CUserConfigurationAgent configuration;
    CMyListTreeCtrl myList{configuration};
    RecordingGroupDialogs dialogs;
};

TEST_F(AddToMyListTest, TheChosenGroupGetsTheUserAfterTheQuestion) {
    select("s1");
    dialogs.chosenGroup = 17;
    prompt.queueAnswer(platform::PromptAnswer::Yes);
    platform::sendMessage(tree->handle(), platform::WM_COMMAND, AddToMyList, 0);
    EXPECT_EQ(dialogs.pickerCalls, QStringList{"1 [s1]"});
    ASSERT_EQ(prompt.requests().size(), 1);
    const platform::PromptRequest asked = prompt.requests()[0];
    EXPECT_EQ(asked.text, QStringLiteral("선택하신 모든 사용자를 [동료]에 추가하시겠습니까?"));
    EXPECT_EQ(asked.caption, QStringLiteral("Tessaly"));
    EXPECT_EQ(asked.icon, platform::PromptIcon::Question);
    EXPECT_EQ(asked.buttons, platform::PromptButtons::YesNo);
    EXPECT_TRUE(groupMembers("17").contains(QStringLiteral("s1")));
}

struct AddRefusalCase {
    const char* name;
    const char* selected;
    std::optional<std::uint32_t> group;
    platform::PromptAnswer answer;
    const char* boxText;  // "" for no box
};

class AddRefusalTest : public AddToMyListTest,
                       public ::testing::WithParamInterface<AddRefusalCase> {};

TEST_P(AddRefusalTest, NothingIsAdded) {
    const AddRefusalCase& c = GetParam();
    select(c.selected);
    dialogs.chosenGroup = c.group;
    prompt.queueAnswer(c.answer);
    const QStringList before = groupMembers("17");
    tree->OnCommand(AddToMyList);
    if (*c.boxText) {
        ASSERT_EQ(prompt.requests().size(), 1);
        EXPECT_EQ(prompt.requests()[0].text, QString::fromUtf8(c.boxText));
        EXPECT_EQ(prompt.requests()[0].caption, QStringLiteral("Tessaly"));
        EXPECT_EQ(prompt.requests()[0].icon, c.answer == platform::PromptAnswer::Ok
                                                 ? platform::PromptIcon::Error
                                                 : platform::PromptIcon::Question);
    } else {
        EXPECT_TRUE(prompt.requests().isEmpty());
    }
    EXPECT_EQ(groupMembers("17"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AddRefusalTest,
    ::testing::Values(
        AddRefusalCase{"PickerCancelled", "s1", std::nullopt, platform::PromptAnswer::Yes, ""},
        AddRefusalCase{"OwnDepartment", "s1", 1u, platform::PromptAnswer::Ok,
                       "[내부서]에는 사용자를 추가하실 수 없습니다."},
        AddRefusalCase{"AlreadyThere", "s2", 17u, platform::PromptAnswer::Ok,
                       "해당 그룹에 이미 등록되어 있는 사용자(들)입니다.\r\n사용자를 내목록에 "
                       "추가하는 작업이 실패하였습니다."},
        AddRefusalCase{"AnsweredNo", "s1", 17u, platform::PromptAnswer::No,
                       "선택하신 모든 사용자를 [동료]에 추가하시겠습니까?"},
        AddRefusalCase{"ADepartmentIsNoUser", "D11", 17u, platform::PromptAnswer::Yes, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddToMyListTest, WithoutThePickerOrTheBuddyTreeNothingHappens) {
    select("s1");
    dialogs.chosenGroup = 17;
    tree->SetGroupDialogs(nullptr);
    tree->OnCommand(AddToMyList);
    tree->SetGroupDialogs(&dialogs);
    tree->SetMyListTree(nullptr);
    tree->OnCommand(AddToMyList);
    EXPECT_TRUE(dialogs.pickerCalls.isEmpty());
    EXPECT_TRUE(prompt.requests().isEmpty());
}

// --- drags out -------------------------------------------------------------------

struct TargetCase {
    const char* name;
    const char* dragged;
    const char* outerTitle;  // the window holding the one dropped on
    const char* title;       // the window dropped on
    bool accepted;
};

class DropTargetTest : public GroupListTreeCommandsTest,
                       public ::testing::WithParamInterface<TargetCase> {};

TEST_P(DropTargetTest, TitlesDecideWhereUsersMayGo) {
    const TargetCase& c = GetParam();
    organisation();
    setting("OtherAppCaptionInfo", "SEND_GROUP_MESSAGE_DLG_CAPTION_TEXT", "동보 보내기");
    QWidget outer;
    outer.setWindowTitle(QString::fromUtf8(c.outerTitle));
    QWidget window(&outer);
    window.setWindowTitle(QString::fromUtf8(c.title));
    select(c.dragged);
    EXPECT_EQ(tree->IsDropTargetWindow(&window), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DropTargetTest,
    ::testing::Values(TargetCase{"UserList", "s1", "", "UserList", true},
                      TargetCase{"ChatView", "D11", "", "Tessaly_WhisperView", true},
                      TargetCase{"InsideTheGroupComposer", "D11", "동보 보내기", "", true},
                      TargetCase{"TheGroupComposerItself", "s1", "", "동보 보내기", false},
                      TargetCase{"DefaultCaptionReplaced", "s1", "동보 메시지 전송", "", false},
                      TargetCase{"ListHoldingAUserList", "s1", "UserList", "", false},
                      TargetCase{"OtherWindow", "s1", "메모", "목록", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupListTreeCommandsTest, TheGroupComposerCaptionDefaults) {
    EXPECT_EQ(CGroupListTreeCtrl::GroupMessageCaption(), QStringLiteral("동보 메시지 전송"));
    organisation();
    QWidget composer;
    composer.setWindowTitle(QStringLiteral("동보 메시지 전송"));
    QWidget list(&composer);
    select("s1");
    EXPECT_TRUE(tree->IsDropTargetWindow(&list));
}

TEST_F(GroupListTreeCommandsTest, ADepartmentDropHandsOverEveryLoadedUserInOneList) {
    organisation();
    // The tree order the drop follows.
    ASSERT_EQ(childIds(*tree, item("D1")), (QStringList{"k1", "k2", "D11", "D12", "D13"}));
    ASSERT_EQ(childIds(*tree, item("D11")), (QStringList{"s1", "s2"}));
    DropWindow chat(CGroupListTreeCtrl::kWhisperViewTitle);
    tree->OnDropItem(&chat, item("D1"), 0);
    tree->OnDropItem(&chat, item("s2"), 0);
    tree->OnDropItem(&chat, item("D12"), 0);
    tree->OnDropItem(&chat, tree->GetChildItem(item("D2")), 0);  // the placeholder
    ASSERT_EQ(chat.messages.size(), 3u);
    EXPECT_EQ(chat.messages[0].lParam, kDroppedUsersList);
    EXPECT_EQ(chat.messages[0].ids, (QStringList{"k1", "k2", "s1", "s2"}))
        << "the unopened department's user stays out";
    EXPECT_EQ(chat.messages[1].lParam, kDroppedUsersList);
    EXPECT_EQ(chat.messages[1].ids, QStringList{"s2"});
    EXPECT_EQ(chat.messages[2].ids, QStringList{}) << "an empty department hands over no one";
}

TEST_F(GroupListTreeCommandsTest, ADropInsideTheGroupComposerGoesToThePartDroppedOn) {
    organisation();
    DropWindow composer(CGroupListTreeCtrl::kGroupMessageCaptionDefault);
    DropWindow receivers(QStringLiteral("받는 사람"), &composer);
    tree->OnDropItem(&receivers.child, item("D11"), 0);
    tree->OnDropItem(&receivers.child, item("s1"), 0);
    tree->OnDropItem(&composer.child, item("s1"), 0);  // the composer's own child
    tree->OnDropItem(&composer, item("s1"), 0);        // the composer itself takes nothing
    ASSERT_EQ(receivers.messages.size(), 2u);
    EXPECT_EQ(receivers.messages[0].ids, QStringList{"D11"}) << "the department itself";
    EXPECT_EQ(receivers.messages[1].ids, QStringList{"s1"});
    ASSERT_EQ(composer.messages.size(), 1u);
    EXPECT_EQ(composer.messages[0].ids, QStringList{"s1"});
}

// The phone console is another program: its window is found on the bus.
class CallAgentDropTest : public GroupListTreeCommandsTest {
protected:
    using AgentWindow = orgtreetest::CallAgentWindow;

    void SetUp() override {
        GroupListTreeCommandsTest::SetUp();
        ASSERT_TRUE(busDir.isValid());
        ASSERT_TRUE(ownBus.isListening());
        ASSERT_TRUE(agentBus.isListening());
        agentBus.acceptFromOtherPrograms({platform::WM_COPYDATA, UM_ADD_USERS});
        organisation();
        tree->SetProgramBus(&ownBus);
    }

    QTemporaryDir busDir;
    QString folder = busDir.path() + QStringLiteral("/run/");
    platform::ProgramBus ownBus{folder, QStringLiteral("client")};
    platform::ProgramBus agentBus{folder, QStringLiteral("agent")};
};

TEST_F(CallAgentDropTest, AUserDroppedOnThePhoneConsoleIsCalledByIdAndName) {
    AgentWindow agent(agentBus);
    select("s1");
    EXPECT_TRUE(tree->IsDropTargetWindow(&agent.child));
    tree->OnDropItem(&agent.child, item("s1"), 0);
    ASSERT_EQ(agent.copies.size(), 1u);
    EXPECT_EQ(agent.copies[0].code, CD_DROP_CALL_ID);
    EXPECT_EQ(agent.copies[0].data, platform::Cp949Codec::encode(QStringLiteral("CALL_ID:s1:서준")))
        << "the length without a terminating zero";
    EXPECT_EQ(agent.senders[0], std::uintptr_t(tree->handle().value()));
    EXPECT_TRUE(agent.others.empty()) << "nothing else follows";
}

TEST_F(CallAgentDropTest, ThePhoneConsoleRefusesDepartments) {
    AgentWindow agent(agentBus);
    select("D11");
    EXPECT_FALSE(tree->IsDropTargetWindow(&agent.child));
    EXPECT_FALSE(tree->IsDropTargetWindow(&agent));
}

TEST_F(CallAgentDropTest, AWindowOfAnotherClassIsNoPhoneConsole) {
    AgentWindow other(agentBus, QStringLiteral("Ondrel Agent 2"));
    select("s1");
    EXPECT_FALSE(tree->IsDropTargetWindow(&other));
    tree->SetProgramBus(nullptr);
    AgentWindow agent(agentBus);
    EXPECT_FALSE(tree->IsDropTargetWindow(&agent.child)) << "without a bus no console is found";
}

// The whole drag: a department pressed, moved onto a user list and let go.
TEST_F(GroupListTreeCommandsTest, DraggingADepartmentOntoAUserListHandsOverItsUsers) {
    organisation();
    ASSERT_NO_FATAL_FAILURE(showTree());
    DropWindow list(CGroupListTreeCtrl::kUserListTitle);
    list.setGeometry(400, 50, 100, 100);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.child.setWindowTitle(CGroupListTreeCtrl::kUserListTitle);
    const auto mouse = [&](QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(tree->viewport()->mapFromGlobal(global)), QPointF(global),
                          button, buttons, {});
        QApplication::sendEvent(tree->viewport(), &event);
    };
    const QPoint start = tree->viewport()->mapToGlobal(textCentre("D11"));
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton,
          Qt::LeftButton);
    ASSERT_TRUE(tree->IsDragging());
    const QPoint onList = list.child.mapToGlobal(QPoint(40, 40));
    mouse(QEvent::MouseMove, onList, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onList, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(list.messages.size(), 1u);
    EXPECT_EQ(list.messages[0].lParam, kDroppedUsersList);
    EXPECT_EQ(list.messages[0].ids, (QStringList{"s1", "s2"}));
}

// --- files dropped ---------------------------------------------------------------

struct FilesCase {
    const char* name;
    const char* selected;
    QStringList files;
    bool windowsOpen;
    QStringList calls;
    bool filesAdded;
};

class DropFilesTest : public GroupListTreeCommandsTest,
                      public ::testing::WithParamInterface<FilesCase> {};

TEST_P(DropFilesTest, FilesGoToTheComposeWindowOfTheSelection) {
    const FilesCase& c = GetParam();
    organisation();
    actions.windowsOpen = c.windowsOpen;
    select(c.selected);
    tree->OnDropFiles(c.files);
    EXPECT_EQ(actions.calls, c.calls);
    if (c.filesAdded) {
        ASSERT_EQ(actions.windows.size(), 1u);
        EXPECT_EQ(actions.windows[0]->addedFiles, std::vector<QStringList>{c.files});
    } else {
        for (const auto& window : actions.windows)
            EXPECT_TRUE(window->addedFiles.empty());
    }
}

const QStringList kTwoFiles{QStringLiteral("/home/me/a.txt"), QStringLiteral("/home/me/b.png")};

INSTANTIATE_TEST_SUITE_P(
    Drops, DropFilesTest,
    ::testing::Values(
        FilesCase{"OnAUser", "s1", kTwoFiles, true, {"SendFileToUsers [s1]"}, true},
        FilesCase{
            "OnADepartment", "D11", kTwoFiles, true, {"SendGroupMessageToUsers [] 'D11' 1"}, true},
        FilesCase{"NoFilesOnAUser", "s1", {}, true, {"SendFileToUsers [s1]"}, false},
        FilesCase{"NoWindowOpened",
                  "D11",
                  kTwoFiles,
                  false,
                  {"SendGroupMessageToUsers [] 'D11' 1"},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Files dragged from the desktop: the item under the drop point gets them.
TEST_F(GroupListTreeCommandsTest, FilesFromTheDesktopGoToTheItemDroppedOn) {
    organisation();
    ASSERT_NO_FATAL_FAILURE(showTree());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QStringList paths;
    for (const char* name : {"보고서.txt", "사진.png"}) {
        QFile file(files.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        paths << file.fileName();
    }
    const auto drop = [&](const char* id) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPoint at = textCentre(id);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(tree->viewport(), &move);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
        QApplication::sendEvent(tree->viewport(), &dropped);
    };
    drop("D11");
    drop("s1");
    EXPECT_EQ(actions.calls,
              (QStringList{"SendGroupMessageToUsers [] 'D11' 1", "SendFileToUsers [s1]"}));
    ASSERT_EQ(actions.windows.size(), 2u);
    EXPECT_EQ(actions.windows[0]->kind(), ComposeWindow::Kind::GroupMessage);
    EXPECT_EQ(actions.windows[0]->addedFiles, std::vector<QStringList>{paths});
    EXPECT_EQ(actions.windows[1]->kind(), ComposeWindow::Kind::File);
    EXPECT_EQ(actions.windows[1]->addedFiles, std::vector<QStringList>{paths});
}

}  // namespace
