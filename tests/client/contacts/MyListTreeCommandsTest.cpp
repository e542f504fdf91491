// The buddy tree's commands: the user and group menus composed for each set
// of options and for the selection, the keys, the double-click, sending a
// note or a file to a user or to the chosen members of a group, the member
// collections, the sort and presentation commands, and the menus shown for
// real with the chosen command arriving at the tree.

#include <functional>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/MainFrameActions.h"
#include "client/contacts/UserTreeRules.h"
#include "client/popups/CUserPictureAgent.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuThemeStartup.h"
#include "controls/menu/NewMenuPopup.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/SettingsKeys.h"
#include "tests/client/contacts/BuddyTreeFixture.h"
#include "tests/client/contacts/BuddyTreeLoginTest.h"
#include "tests/client/contacts/RecordingFrameActions.h"
#include "tests/controls/menu/OpenedMenu.h"
#include "tests/platform/TestThreads.h"

namespace {

using buddytest::addDepartment;
using buddytest::addFavoriteFolder;
using buddytest::addFolder;
using buddytest::addMember;
using buddytest::addUser;
using buddytest::lines;
namespace cmd = contact_command;
using namespace Qt::StringLiterals;

using clienttest::RecordingFrameActions;

class RecordingGroupDialogs : public GroupDialogs {
public:
    std::optional<std::uint32_t> ChooseGroup(PickerMode, const QStringList&) override {
        return std::nullopt;
    }
    std::optional<SendOptions> AskSendOptions(bool note) override {
        askedForNote << note;
        return answer;
    }

    std::optional<SendOptions> answer = SendOptions{true, true, true};
    QList<bool> askedForNote;
};

class MyListTreeCommandsTest : public buddytest::BuddyTreeFixture {
protected:
    void SetUp() override {
        BuddyTreeFixture::SetUp();
        registerContactMenus();
        ASSERT_TRUE(settingsFolder.isValid());
        CEnviromentInfo_::SetConfigFilePath(
            settingsFolder.filePath(QStringLiteral("Messenger.Config")));
        CMyInfo_::SetMyState(1);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        tree.SetMainFrameActions(&actions);
        tree.SetGroupDialogs(&dialogs);
        ASSERT_TRUE(tree.Rebuild());
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_SMS:Y"));
    }

    void TearDown() override {
        CEnviromentInfo_::SetConfigFilePath(QString());
        BuddyTreeFixture::TearDown();
    }

    void setAppInfo(const char* key, const QString& value) {
        ASSERT_TRUE(CIniWriter(CEnviromentInfo_::GetConfigFilePath())
                        .WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                     QString::fromLatin1(key), value));
    }

    static void setServerValue(const char* key, const char* value) {
        CDBEmulator::Instance().AddConfigurationInfo(QString::fromLatin1(key) + u':' +
                                                     QString::fromUtf8(value));
    }

    TreeItem userItem(const QString& groupKey, const QString& userId) {
        const TreeItem group = tree.GetGroupItem(groupKey);
        for (TreeItem item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item)) {
            const _tagTreeData* record = tree.GetItemData(item);
            if (tree.IsUserItem(item) && record && record->strID == userId)
                return item;
        }
        ADD_FAILURE() << "no item of " << userId.toStdString() << " in " << groupKey.toStdString();
        return 0;
    }

    void selectUser(const char* groupKey, const char* userId) {
        ASSERT_TRUE(
            tree.SelectItem(userItem(QString::fromLatin1(groupKey), QString::fromLatin1(userId))));
    }

    void selectGroup(const char* key) {
        ASSERT_TRUE(tree.SelectItem(tree.GetGroupItem(QString::fromLatin1(key))));
    }

    QTemporaryDir settingsFolder;
    RecordingFrameActions actions;
    RecordingGroupDialogs dialogs;
};

// ---- The user menu per set of options ----

const char* const kCaptionRow = "32986   [grayed ownerdraw]";
const char* const kPictureRow = "32984   [grayed ownerdraw]";

QStringList presentationAndSortLines(const char* checkedPresentation, const char* checkedSort) {
    QStringList out = lines({"> 사용자 보기 방식(&V)"});
    for (const char* item : {"32999 기본 정보", "33003 기본 정보 + 대화명",
                             "33004 대화명 + 기본 정보", "33024 대화명"}) {
        QString line = QStringLiteral("  ") + QString::fromUtf8(item);
        if (line.contains(QString::fromLatin1(checkedPresentation)))
            line += QStringLiteral(" [checked]");
        out << line;
    }
    out << QStringLiteral("> 사용자 정렬 방식(&H)");
    for (const char* item : {"32971 기본 정렬(&D)", "32972 온라인 사용자 우선(&O)"}) {
        QString line = QStringLiteral("  ") + QString::fromUtf8(item);
        if (line.contains(QString::fromLatin1(checkedSort)))
            line += QStringLiteral(" [checked]");
        out << line;
    }
    return out;
}

TEST(MyListUserMenuTest, EveryOptionOnGivesTheWholeSequence) {
    registerContactMenus();
    CMyListTreeCtrl::UserMenuOptions options;
    options.useSms = true;
    options.useUc = true;
    options.phoneLabel = QStringLiteral("내선 전화");
    const QStringList expected = lines({kCaptionRow,
                                        kPictureRow,
                                        "-",
                                        "33043 지난 대화 내용 보기(&H)",
                                        "-",
                                        "32902 대화 하기(&W)\tCtrl+W",
                                        "32990 화상 대화(&S)\tCtrl+S",
                                        "32991 음성 대화(&K)\tCtrl+K",
                                        "32903 쪽지 전송(&M)\tCtrl+M",
                                        "32904 파일 전송(&F)\tCtrl+F",
                                        "-",
                                        "33015 원격 제어 요청하기(&O)\tCtrl+O",
                                        "-",
                                        "33028 문자(SMS) 보내기(&P)\tCtrl+P",
                                        "-",
                                        "> 전화 걸기(&C)\tCtrl+C",
                                        "  33046 내선 전화",
                                        "  33047 휴대 전화",
                                        "> 통화 전달(&T)\tCtrl+T",
                                        "  33048 내선 전화",
                                        "-",
                                        "32911 다른 그룹으로 이동(&T)\tCtrl+T",
                                        "32915 사용자 추가(&A)\tCtrl+A",
                                        "32910 사용자 삭제(&D)\tCtrl+D",
                                        "32906 사용자 정보 보기(&U)\tCtrl+U",
                                        "-"}) +
                                 presentationAndSortLines("32999", "32971") +
                                 lines({"-", "32909 최상위 그룹 추가(&G)\tCtrl+G"});
    EXPECT_EQ(describeMenuItems(CMyListTreeCtrl::ComposeUserMenu(options)), expected);
}

struct UserMenuCase {
    const char* name;
    std::function<void(CMyListTreeCtrl::UserMenuOptions&)> set;
    QStringList expected;
};

class MyListUserMenuOptionsTest : public ::testing::TestWithParam<UserMenuCase> {};

TEST_P(MyListUserMenuOptionsTest, ComposesTheSequence) {
    registerContactMenus();
    CMyListTreeCtrl::UserMenuOptions options;
    GetParam().set(options);
    EXPECT_EQ(describeMenuItems(CMyListTreeCtrl::ComposeUserMenu(options)), GetParam().expected);
}

const QStringList kChats = lines(
    {"32902 대화 하기(&W)\tCtrl+W", "32990 화상 대화(&S)\tCtrl+S", "32991 음성 대화(&K)\tCtrl+K"});
const QStringList kGreyChats =
    lines({"32902 대화 하기(&W)\tCtrl+W [grayed]", "32990 화상 대화(&S)\tCtrl+S [grayed]",
           "32991 음성 대화(&K)\tCtrl+K [grayed]"});
const QStringList kSends =
    lines({"32903 쪽지 전송(&M)\tCtrl+M", "32904 파일 전송(&F)\tCtrl+F", "-"});
const QStringList kEdits =
    lines({"32911 다른 그룹으로 이동(&T)\tCtrl+T", "32915 사용자 추가(&A)\tCtrl+A",
           "32910 사용자 삭제(&D)\tCtrl+D"});
const QStringList kGreyEdits =
    lines({"32911 다른 그룹으로 이동(&T)\tCtrl+T [grayed]",
           "32915 사용자 추가(&A)\tCtrl+A [grayed]", "32910 사용자 삭제(&D)\tCtrl+D [grayed]"});
const QStringList kUserInfo = lines({"32906 사용자 정보 보기(&U)\tCtrl+U"});
const QStringList kTop =
    lines({kCaptionRow, kPictureRow, "-", "33043 지난 대화 내용 보기(&H)", "-"});
const QStringList kRemote = lines({"33015 원격 제어 요청하기(&O)\tCtrl+O", "-"});
const QStringList kGreyRemote = lines({"33015 원격 제어 요청하기(&O)\tCtrl+O [grayed]", "-"});
const QStringList kEnd = lines({"-", "32909 최상위 그룹 추가(&G)\tCtrl+G"});
const QStringList kViews = presentationAndSortLines("32999", "32971");

const UserMenuCase kUserMenuCases[] = {
    {"EveryOptionOff", [](auto&) {},
     kTop + kChats + kSends + kRemote + kEdits + kUserInfo + QStringList{u"-"_s} + kViews + kEnd},
    {"CallsWithoutALabelKeepTheResourceTexts", [](auto& o) { o.useUc = true; },
     kTop + kChats + kSends + kRemote +
         lines({"> 전화 걸기(&C)\tCtrl+C", "  33046 일반 전화", "  33047 휴대 전화",
                "> 통화 전달(&T)\tCtrl+T", "  33048 일반 전화", "-"}) +
         kEdits + kUserInfo + QStringList{u"-"_s} + kViews + kEnd},
    {"ALabelWithoutCallsChangesNothing", [](auto& o) { o.phoneLabel = QStringLiteral("내선"); },
     kTop + kChats + kSends + kRemote + kEdits + kUserInfo + QStringList{u"-"_s} + kViews + kEnd},
    {"HiddenUserInformation", [](auto& o) { o.hideUserInfo = true; },
     kTop + kChats + kSends + kRemote + kEdits + QStringList{u"-"_s} + kViews + kEnd},
    {"OwnPresenceOfflineGreysTheChats", [](auto& o) { o.ownOffline = true; },
     kTop + kGreyChats + kSends + kGreyRemote + kEdits + kUserInfo + QStringList{u"-"_s} + kViews +
         kEnd},
    {"AnOfflineUserGreysTheChats", [](auto& o) { o.userOffline = true; },
     kTop + kGreyChats + kSends + kGreyRemote + kEdits + kUserInfo + QStringList{u"-"_s} + kViews +
         kEnd},
    {"WithoutARecordThePictureRowsGo",
     [](auto& o) {
         o.hasRecord = false;
         o.userOffline = true;
     },
     lines({"33043 지난 대화 내용 보기(&H)", "-"}) + kChats + kSends + kRemote + kEdits +
         kUserInfo + QStringList{u"-"_s} + kViews + kEnd},
    {"AProtectedItemGreysTheEdits", [](auto& o) { o.protectedItem = true; },
     kTop + kChats + kSends + kRemote + kGreyEdits + kUserInfo + QStringList{u"-"_s} + kViews +
         kEnd},
    {"TheSortAndPresentationInForceAreChecked",
     [](auto& o) {
         o.sortMethod = 1;
         o.presentationMethod = 2;
     },
     kTop + kChats + kSends + kRemote + kEdits + kUserInfo + QStringList{u"-"_s} +
         presentationAndSortLines("33004", "32972") + kEnd},
    {"APresentationOutsideTheFourChecksNone",
     [](auto& o) {
         o.sortMethod = 5;
         o.presentationMethod = 7;
     },
     kTop + kChats + kSends + kRemote + kEdits + kUserInfo + QStringList{u"-"_s} +
         presentationAndSortLines("none", "none") + kEnd},
};

INSTANTIATE_TEST_SUITE_P(Options, MyListUserMenuOptionsTest, ::testing::ValuesIn(kUserMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The group menu ----

struct GroupMenuCase {
    const char* name;
    bool protectedItem;
    bool hasParent;
    QStringList expected;
};

class MyListGroupMenuTest : public ::testing::TestWithParam<GroupMenuCase> {};

TEST_P(MyListGroupMenuTest, ComposesTheSequence) {
    registerContactMenus();
    CMyListTreeCtrl::GroupMenuOptions options;
    options.protectedItem = GetParam().protectedItem;
    options.hasParent = GetParam().hasParent;
    options.sortMethod = 1;
    options.presentationMethod = 1;
    EXPECT_EQ(describeMenuItems(CMyListTreeCtrl::ComposeGroupMenu(options)), GetParam().expected);
}

QStringList groupMenu(const char* addSub, const char* rename, const char* remove, const char* toTop,
                      const char* addUser) {
    return lines({"33016   [grayed ownerdraw]", "32909 최상위 그룹 추가(&G)\tCtrl+G", addSub,
                  rename, remove, "-", toTop, "-", "32914 단체 쪽지 전송(&M)\tCtrl+M",
                  "32913 단체 파일 전송(&F)\tCtrl+F", "-"}) +
           presentationAndSortLines("33003", "32972") + lines({"-", addUser});
}

const GroupMenuCase kGroupMenuCases[] = {
    {"ASubGroup", false, true,
     groupMenu("32930 하위에 그룹 추가(&S)\tCtrl+S", "32908 그룹 이름 변경(&R)\tF2",
               "32907 그룹 삭제(&D)\tCtrl+D", "32934 최상위로 그룹 이동(&T)\tCtrl+T",
               "32915 사용자 추가(&A)\tCtrl+A")},
    {"ATopLevelGroupOrNoSelection", false, false,
     groupMenu("32930 하위에 그룹 추가(&S)\tCtrl+S", "32908 그룹 이름 변경(&R)\tF2",
               "32907 그룹 삭제(&D)\tCtrl+D", "32934 최상위로 그룹 이동(&T)\tCtrl+T [grayed]",
               "32915 사용자 추가(&A)\tCtrl+A")},
    {"AProtectedGroup", true, true,
     groupMenu("32930 하위에 그룹 추가(&S)\tCtrl+S [grayed]",
               "32908 그룹 이름 변경(&R)\tF2 [grayed]", "32907 그룹 삭제(&D)\tCtrl+D [grayed]",
               "32934 최상위로 그룹 이동(&T)\tCtrl+T [grayed]",
               "32915 사용자 추가(&A)\tCtrl+A [grayed]")},
};

INSTANTIATE_TEST_SUITE_P(Selections, MyListGroupMenuTest, ::testing::ValuesIn(kGroupMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The options of the selection ----

TEST_F(MyListTreeCommandsTest, TheUserMenuOptionsComeFromTheSelectionTheSettingsAndThePresence) {
    selectUser("17", "x");
    CMyListTreeCtrl::UserMenuOptions options = tree.CurrentUserMenuOptions();
    EXPECT_FALSE(options.ownOffline);
    EXPECT_TRUE(options.hasRecord);
    EXPECT_FALSE(options.userOffline);
    EXPECT_FALSE(options.protectedItem);
    EXPECT_TRUE(options.useSms);
    EXPECT_FALSE(options.useUc);
    EXPECT_FALSE(options.hideUserInfo);
    EXPECT_EQ(options.sortMethod, 0);
    EXPECT_EQ(options.presentationMethod, 0);

    setServerValue("USE_UC", "Y");
    setServerValue("PHONELABEL", "내선");
    setServerValue("USE_SMS", "N");
    setAppInfo("HIDE_USER_INFO", QStringLiteral("1"));
    CMyInfo_::SetMyState(0);
    tree.SetSortMethod(1);
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(3, false);
    selectUser("17", "y");
    options = tree.CurrentUserMenuOptions();
    EXPECT_TRUE(options.ownOffline);
    EXPECT_TRUE(options.userOffline);
    EXPECT_FALSE(options.useSms);
    EXPECT_TRUE(options.useUc);
    EXPECT_EQ(options.phoneLabel, QStringLiteral("내선"));
    EXPECT_TRUE(options.hideUserInfo);
    EXPECT_EQ(options.sortMethod, 1);
    EXPECT_EQ(options.presentationMethod, 3);
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
}

TEST_F(MyListTreeCommandsTest, UsersOfTheOwnDepartmentAndFavouritesAreProtected) {
    const struct {
        const char* group;
        const char* user;
        bool protectedItem;
    } cases[] = {{"17", "x", false}, {"M3", "b", false}, {"1", "a", true}, {"F1", "x", true}};
    for (const auto& entry : cases) {
        selectUser(entry.group, entry.user);
        EXPECT_EQ(tree.CurrentUserMenuOptions().protectedItem, entry.protectedItem)
            << entry.group << "/" << entry.user;
    }
}

TEST_F(MyListTreeCommandsTest, GroupMenuOptionsFollowTheSelectedGroup) {
    const struct {
        const char* key;  // nullptr: no selection
        bool protectedItem;
        bool hasParent;
    } cases[] = {{"17", false, false},
                 {"M3", false, true},
                 {"1", true, false},
                 {"F1", true, false},
                 {nullptr, false, false}};
    for (const auto& entry : cases) {
        if (entry.key)
            selectGroup(entry.key);
        else
            tree.SelectItem(0);
        const CMyListTreeCtrl::GroupMenuOptions options = tree.CurrentGroupMenuOptions();
        const char* name = entry.key ? entry.key : "none";
        EXPECT_EQ(options.protectedItem, entry.protectedItem) << name;
        EXPECT_EQ(options.hasParent, entry.hasParent) << name;
    }
}

// ---- Keys ----

struct KeyCase {
    const char* name;
    const char* group;  // the selected item: a user of this group, or the group itself
    const char* user;   // nullptr: the group is selected
    int key;
    bool control;
    bool consumed;
    QStringList calls;
};

class MyListTreeKeyTest : public MyListTreeCommandsTest,
                          public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MyListTreeKeyTest, RunsTheCommandOfTheKey) {
    const KeyCase& entry = GetParam();
    if (entry.user)
        selectUser(entry.group, entry.user);
    else if (entry.group)
        selectGroup(entry.group);
    else
        tree.SelectItem(0);
    EXPECT_EQ(tree.OnShortcutKey(entry.key, entry.control), entry.consumed);
    EXPECT_EQ(actions.calls, entry.calls);
}

const KeyCase kKeyCases[] = {
    {"CtrlWChats", "17", "x", Qt::Key_W, true, true, {u"StartWhisper [x]"_s}},
    {"CtrlWWithAnOfflineUserIsConsumedOnly", "17", "y", Qt::Key_W, true, true, {}},
    {"CtrlMWritesANote", "17", "x", Qt::Key_M, true, true, {u"SendMessageToUsers [x]"_s}},
    {"CtrlFSendsAFile", "17", "y", Qt::Key_F, true, true, {u"SendFileToUsers [y]"_s}},
    {"CtrlUShowsTheInformation", "17", "y", Qt::Key_U, true, true, {u"ShowUserInfo [y]"_s}},
    {"CtrlCCallsTheOffice", "17", "y", Qt::Key_C, true, true, {u"CallOfficePhone [y]"_s}},
    {"CtrlSStartsVideo", "17", "x", Qt::Key_S, true, true, {u"StartWhisperCommand [x] 10"_s}},
    {"CtrlKStartsVoice", "17", "x", Qt::Key_K, true, true, {u"StartWhisperCommand [x] 11"_s}},
    {"CtrlOAsksForRemoteControl",
     "17",
     "x",
     Qt::Key_O,
     true,
     true,
     {u"StartWhisperCommand [x] 17"_s}},
    {"CtrlSWithAnOfflineUser", "17", "y", Qt::Key_S, true, true, {}},
    {"CtrlKWithAnOfflineUser", "17", "y", Qt::Key_K, true, true, {}},
    {"CtrlOWithAnOfflineUser", "17", "y", Qt::Key_O, true, true, {}},
    {"CtrlPSendsAnSms", "17", "x", Qt::Key_P, true, true, {u"SendSmsIfAvailable [x] 1"_s}},
    {"CtrlTOfAUserIsConsumed", "17", "x", Qt::Key_T, true, true, {}},
    {"CtrlDOfAUserIsConsumed", "1", "a", Qt::Key_D, true, true, {}},
    {"CtrlAForAnySelection", "F1", "a", Qt::Key_A, true, true, {}},
    {"CtrlGForAnySelection", "17", nullptr, Qt::Key_G, true, true, {}},
    {"ALetterWithoutCtrlGoesOn", "17", "x", Qt::Key_W, false, false, {}},
    {"CtrlWithADigitGoesOn", "17", "x", Qt::Key_1, true, false, {}},
    {"CtrlLIsNoShortcutOfTheTree", "17", "x", Qt::Key_L, true, false, {}},
    {"F2OfAUserGoesOn", "17", "x", Qt::Key_F2, false, false, {}},
    {"CtrlWOfAGroupGoesOn", "17", nullptr, Qt::Key_W, true, false, {}},
    {"F2OfAGroupIsConsumed", "17", nullptr, Qt::Key_F2, false, true, {}},
    {"CtrlF2OfAGroupGoesOn", "17", nullptr, Qt::Key_F2, true, false, {}},
    {"CtrlDOfAGroupIsConsumed", "M3", nullptr, Qt::Key_D, true, true, {}},
    {"CtrlSOfAGroupIsConsumed", "M3", nullptr, Qt::Key_S, true, true, {}},
    {"CtrlTOfAGroupIsConsumed", "M3", nullptr, Qt::Key_T, true, true, {}},
    {"CtrlMOfAGroupWritesToItsMembers",
     "M3",
     nullptr,
     Qt::Key_M,
     true,
     true,
     {u"SendMessageToUsers [b,x]"_s}},
    {"CtrlFOfAGroupSendsToItsMembers",
     "M3",
     nullptr,
     Qt::Key_F,
     true,
     true,
     {u"SendFileToUsers [b,x]"_s}},
    {"NoSelectionLetsEveryKeyGoOn", nullptr, nullptr, Qt::Key_A, true, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Keys, MyListTreeKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyListTreeCommandsTest, CtrlUIsConsumedButDoesNothingWhileUserInformationIsHidden) {
    setAppInfo("HIDE_USER_INFO", QStringLiteral("1"));
    selectUser("17", "x");
    EXPECT_TRUE(tree.OnShortcutKey(Qt::Key_U, true));
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(MyListTreeCommandsTest, CtrlPGoesOnWithoutSms) {
    setServerValue("USE_SMS", "N");
    selectUser("17", "x");
    EXPECT_FALSE(tree.OnShortcutKey(Qt::Key_P, true));
    EXPECT_TRUE(actions.calls.isEmpty());
}

// ---- Commands ----

TEST_F(MyListTreeCommandsTest, EveryUserCommandHandsTheSelectedIdToTheFrame) {
    const struct {
        std::uintptr_t command;
        const char* call;
    } cases[] = {
        {cmd::Chat, "StartWhisper [x]"},
        {cmd::Note, "SendMessageToUsers [x]"},
        {cmd::File, "SendFileToUsers [x]"},
        {cmd::UserInfo, "ShowUserInfo [x]"},
        {cmd::VideoChat, "StartWhisperCommand [x] 10"},
        {cmd::VoiceChat, "StartWhisperCommand [x] 11"},
        {cmd::RemoteControl, "StartWhisperCommand [x] 17"},
        {cmd::Sms, "SendSmsIfAvailable [x] 1"},
        {cmd::PastConversations, "SendVoiceMailToUser [x]"},
        {cmd::CallOffice, "CallOfficePhone [x]"},
        {cmd::CallMobile, "CallMobilePhone [x]"},
        {cmd::TransferOffice, "TransferToOfficePhone [x]"},
        {cmd::TransferMobile, "TransferToMobilePhone [x]"},
    };
    for (const auto& entry : cases) {
        selectUser("17", "x");
        actions.calls.clear();
        EXPECT_TRUE(tree.OnCommand(entry.command)) << entry.command;
        EXPECT_EQ(actions.calls, QStringList{QString::fromLatin1(entry.call)}) << entry.command;

        // Without a selected user the command does nothing.
        selectGroup("17");
        actions.calls.clear();
        tree.OnCommand(entry.command);
        const QStringList groupCalls = actions.calls;
        tree.SelectItem(0);
        actions.calls.clear();
        EXPECT_TRUE(tree.OnCommand(entry.command)) << entry.command;
        EXPECT_TRUE(actions.calls.isEmpty()) << entry.command;
        if (entry.command != cmd::File) {
            EXPECT_TRUE(groupCalls.isEmpty()) << entry.command;
        }
    }
}

TEST_F(MyListTreeCommandsTest, SmsNeedsTheServersSwitch) {
    setServerValue("USE_SMS", "N");
    selectUser("17", "x");
    tree.OnCommand(cmd::Sms);
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(MyListTreeCommandsTest, ListEditingCommandsAreTheTreesOwnAndNeverReachTheFrame) {
    // Without a selection each refuses with its box, or does nothing.
    tree.SelectItem(0);
    for (const std::uintptr_t command : {cmd::DeleteGroup, cmd::RenameGroup, cmd::DeleteUser,
                                         cmd::MoveUser, cmd::AddSubGroup, cmd::MoveGroupToTop})
        EXPECT_TRUE(tree.OnCommand(command)) << command;
    EXPECT_EQ(prompt.requests().size(), 5);
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(MyListTreeCommandsTest, WithoutAFrameTheCommandsAreSkipped) {
    tree.SetMainFrameActions(nullptr);
    selectUser("17", "x");
    for (const std::uintptr_t command :
         {cmd::Chat, cmd::Note, cmd::File, cmd::SortOnlineFirst, cmd::PresentNickName})
        EXPECT_TRUE(tree.OnCommand(command));
    selectGroup("M3");
    EXPECT_TRUE(tree.OnCommand(cmd::GroupNote));
    // The options were asked, but no window could be opened.
    EXPECT_EQ(dialogs.askedForNote, QList<bool>{true});
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(MyListTreeCommandsTest, SortCommandsChangeOnlyAnotherMethodAndSave) {
    tree.OnCommand(cmd::SortDefault);
    tree.OnCommand(cmd::SortOnlineFirst);
    tree.SetSortMethod(1);
    tree.OnCommand(cmd::SortOnlineFirst);
    tree.OnCommand(cmd::SortDefault);
    EXPECT_EQ(actions.calls,
              (QStringList{u"SetUserSortMethod [] 1 1"_s, u"SetUserSortMethod [] 0 1"_s}));
}

TEST_F(MyListTreeCommandsTest, PresentationCommandsGiveTheirMethodAndSave) {
    for (const std::uintptr_t command : {cmd::PresentNickName, cmd::PresentName,
                                         cmd::PresentNickNameName, cmd::PresentNameNickName})
        tree.OnCommand(command);
    EXPECT_EQ(actions.calls,
              (QStringList{
                  u"SetUserPresentationMethod [] 3 1"_s, u"SetUserPresentationMethod [] 0 1"_s,
                  u"SetUserPresentationMethod [] 2 1"_s, u"SetUserPresentationMethod [] 1 1"_s}));
}

// ---- Sending to the selection ----

TEST_F(MyListTreeCommandsTest, FilesGoToTheWindowOpenedForTheSelectedUser) {
    const QStringList files{u"/tmp/a.txt"_s, u"/tmp/b.txt"_s};
    selectUser("17", "x");
    tree.SendToSelection(0, files);
    tree.SendToSelection(1, files);
    EXPECT_EQ(actions.calls, (QStringList{u"SendFileToUsers [x]"_s, u"SendMessageToUsers [x]"_s}));
    ASSERT_EQ(actions.windows.size(), 2u);
    EXPECT_EQ(actions.windows[0]->kind(), ComposeWindow::Kind::File);
    EXPECT_EQ(actions.windows[0]->addedFiles, std::vector<QStringList>{files});
    EXPECT_EQ(actions.windows[1]->kind(), ComposeWindow::Kind::Note);
    EXPECT_EQ(actions.windows[1]->addedFiles, std::vector<QStringList>{files});
    EXPECT_TRUE(dialogs.askedForNote.isEmpty());

    // No window: nothing to attach to.
    actions.windowsOpen = false;
    tree.SendToSelection(0, files);
    EXPECT_EQ(actions.windows.size(), 2u);
    EXPECT_EQ(actions.windows[0]->addedFiles.size(), 1u);
}

TEST_F(MyListTreeCommandsTest, AGroupsMembersComeByTheChosenOptionsInAscendingOrder) {
    // Folder 17 holds y (offline), x (online) and an id the organisation
    // does not know (offline).
    const struct {
        const char* name;
        GroupDialogs::SendOptions options;
        const char* key;
        const char* call;
    } cases[] = {
        {"EveryoneAscending", {true, true, false}, "17", "SendMessageToUsers [ghost,x,y]"},
        {"OnlineOnly", {true, false, false}, "17", "SendMessageToUsers [x]"},
        {"OfflineOnly", {false, true, false}, "17", "SendMessageToUsers [ghost,y]"},
        {"SubGroupsEntered", {true, true, true}, "M2", "SendMessageToUsers [b,x]"},
        {"FavouriteFolder", {true, true, false}, "F1", "SendMessageToUsers [a,x]"},
        {"OwnDepartmentWithoutSelf", {true, true, false}, "1", "SendMessageToUsers [a,b,c]"},
    };
    for (const auto& entry : cases) {
        selectGroup(entry.key);
        actions.calls.clear();
        dialogs.answer = entry.options;
        tree.OnGroupMessage();
        EXPECT_EQ(actions.calls, QStringList{QString::fromLatin1(entry.call)}) << entry.name;
    }
    EXPECT_EQ(dialogs.askedForNote, QList<bool>(std::size(cases), true));
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(MyListTreeCommandsTest, CancelledOptionsOrAMissingDialogOpenNothing) {
    selectGroup("17");
    dialogs.answer = std::nullopt;
    tree.OnGroupMessage();
    tree.OnGroupFile();
    EXPECT_EQ(dialogs.askedForNote, (QList<bool>{true, false}));
    tree.SetGroupDialogs(nullptr);
    tree.OnGroupFile();
    EXPECT_TRUE(actions.calls.isEmpty());
    EXPECT_TRUE(prompt.requests().isEmpty());
}

struct EmptyGroupCase {
    const char* name;
    int kind;
    platform::PromptAnswer answer;
    const char* window;  // the text naming the window asked about
    QStringList calls;
};

class MyListTreeEmptyGroupTest : public MyListTreeCommandsTest,
                                 public ::testing::WithParamInterface<EmptyGroupCase> {};

TEST_P(MyListTreeEmptyGroupTest, AsksAboutTheWindowThatWillOpen) {
    const EmptyGroupCase& entry = GetParam();
    // Online users only, of a folder whose only member is offline.
    addFolder(QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("퇴근"));
    addMember(QStringLiteral("b"), QStringLiteral("50"));
    ASSERT_TRUE(tree.Rebuild());
    dialogs.answer = GroupDialogs::SendOptions{true, false, true};
    prompt.queueAnswer(entry.answer);
    selectGroup("50");
    tree.SendToSelection(entry.kind, {});
    ASSERT_EQ(prompt.requests().size(), 1);
    const platform::PromptRequest question = prompt.lastRequest();
    EXPECT_EQ(question.text,
              QStringLiteral("지정하신 조건에 해당하는 이용자가 존재하지 않습니다.\r\n\r\n") +
                  QString::fromUtf8(entry.window) + QStringLiteral("을 여시겠습니까?"));
    EXPECT_EQ(question.caption, QStringLiteral("Tessaly"));
    EXPECT_EQ(question.icon, platform::PromptIcon::Question);
    EXPECT_EQ(question.buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(actions.calls, entry.calls);
}

const EmptyGroupCase kEmptyGroupCases[] = {
    {"NoteYesOpensAnEmptyNoteWindow",
     1,
     platform::PromptAnswer::Yes,
     "쪽지 전송창",
     {u"SendMessageToUsers []"_s}},
    {"NoteNoOpensNothing", 1, platform::PromptAnswer::No, "쪽지 전송창", {}},
    {"FileYesOpensAnEmptyFileWindow",
     0,
     platform::PromptAnswer::Yes,
     "파일 전송창",
     {u"SendFileToUsers []"_s}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, MyListTreeEmptyGroupTest, ::testing::ValuesIn(kEmptyGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyListTreeCommandsTest, AGroupFileForAUserFindsNoMembers) {
    prompt.queueAnswer(platform::PromptAnswer::No);
    selectUser("17", "x");
    tree.OnGroupFile();
    EXPECT_EQ(dialogs.askedForNote, QList<bool>{false});
    EXPECT_EQ(prompt.requests().size(), 1);
    EXPECT_TRUE(actions.calls.isEmpty());
    tree.SelectItem(0);
    tree.OnGroupFile();
    EXPECT_EQ(dialogs.askedForNote.size(), 1);
}

// ---- Member collections ----

TEST_F(MyListTreeCommandsTest, FolderAndFavouriteUsersAreJudgedByTheDirectorysPresence) {
    // Rows that say online for users the directory has offline, and the
    // other way round.
    addUser(QStringLiteral("p2"), QStringLiteral("D2"), 0, QStringLiteral("파랑"),
            QStringLiteral("70"));
    addUser(QStringLiteral("p1"), QStringLiteral("D2"), 1, QStringLiteral("빨강"),
            QStringLiteral("71"));
    addFolder(QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("색"));
    CDBEmulator& directory = CDBEmulator::Instance();
    directory.AddMyFolder(QStringLiteral("p2"), QStringLiteral("30"), QStringLiteral("파랑"),
                          QStringLiteral("1"));
    directory.AddMyFolder(QStringLiteral("p1"), QStringLiteral("30"), QStringLiteral("빨강"),
                          QStringLiteral("0"));
    directory.AddMyFolder(QStringLiteral("me"), QStringLiteral("30"), QStringLiteral("나"),
                          QStringLiteral("1"));
    addFavoriteFolder(QStringLiteral("F9"), QStringLiteral("색"));
    directory.AddFavorite(QStringLiteral("p2"), QStringLiteral("F9"), QString(),
                          QStringLiteral("1"), QStringLiteral("파랑"), QString());
    directory.AddFavorite(QStringLiteral("p1"), QStringLiteral("F9"), QString(),
                          QStringLiteral("0"), QStringLiteral("빨강"), QString());

    std::set<QString> online;
    tree.CollectFolderUsers(QStringLiteral("30"), false, true, false, online);
    EXPECT_EQ(online, std::set<QString>{u"p1"_s});
    std::set<QString> offline;
    tree.CollectFavoriteUsers(QStringLiteral("F9"), false, false, true, offline);
    EXPECT_EQ(offline, std::set<QString>{u"p2"_s});
    std::set<QString> everyone;
    tree.CollectFolderUsers(QStringLiteral("30"), false, true, true, everyone);
    EXPECT_EQ(everyone, (std::set<QString>{u"p1"_s, u"p2"_s}));
}

TEST_F(MyListTreeCommandsTest, FoldersNamingEachOtherAreCollectedOnce) {
    addFolder(QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("고리 하나"));
    addFolder(QStringLiteral("41"), QStringLiteral("40"), QStringLiteral("고리 둘"));
    addMember(QStringLiteral("x"), QStringLiteral("41"));
    std::set<QString> ids;
    tree.CollectFolderUsers(QStringLiteral("40"), true, true, true, ids);
    EXPECT_EQ(ids, std::set<QString>{u"x"_s});
}

TEST_F(MyListTreeCommandsTest, DepartmentUsersComeInDirectoryOrderByTheRowsPresence) {
    addDepartment(QStringLiteral("D3"), QStringLiteral("기획팀"), QStringLiteral("3"));
    addUser(QStringLiteral("z9"), QStringLiteral("D3"), 1, QStringLiteral("하나"),
            QStringLiteral("1"));
    CDBEmulator::Instance().AddOrganization(QStringLiteral("D4"), QStringLiteral("D3"), QString(),
                                            QStringLiteral("7"), QStringLiteral("기획1팀"),
                                            QStringLiteral("2"));
    addUser(QStringLiteral("m5"), QStringLiteral("D4"), 0, QStringLiteral("셋"),
            QStringLiteral("3"));
    addUser(QStringLiteral("k1"), QStringLiteral("D3"), 0, QStringLiteral("둘"),
            QStringLiteral("4"));
    addUser(QStringLiteral("me2"), QStringLiteral("D4"), 2, QStringLiteral("넷"),
            QStringLiteral("5"));

    const struct {
        const char* name;
        bool subGroups;
        bool online;
        bool offline;
        QStringList ids;
    } cases[] = {
        {"Everyone", true, true, true, {u"z9"_s, u"m5"_s, u"me2"_s, u"k1"_s}},
        {"WithoutSubDepartments", false, true, true, {u"z9"_s, u"k1"_s}},
        {"OnlineBelow", true, true, false, {u"z9"_s, u"me2"_s}},
        {"OfflineBelow", true, false, true, {u"m5"_s, u"k1"_s}},
    };
    for (const auto& entry : cases) {
        QStringList ids;
        tree.CollectDepartmentUsers(QStringLiteral("D3"), entry.subGroups, entry.online,
                                    entry.offline, ids);
        EXPECT_EQ(ids, entry.ids) << entry.name;
    }
    CMyInfo_::SetUserId(QStringLiteral("me2"));
    QStringList withoutSelf;
    tree.CollectDepartmentUsers(QStringLiteral("D3"), true, true, true, withoutSelf);
    EXPECT_EQ(withoutSelf, (QStringList{u"z9"_s, u"m5"_s, u"k1"_s}));
}

// ---- Shown for real ----

class MyListTreeShownTest : public MyListTreeCommandsTest {
protected:
    void SetUp() override {
        MyListTreeCommandsTest::SetUp();
        tree.resize(300, 400);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.Expand(tree.GetGroupItem(QStringLiteral("17")), CCustomTreeCtrl::TVE_EXPAND);
        tree.Expand(tree.GetGroupItem(QStringLiteral("M2")), CCustomTreeCtrl::TVE_EXPAND);
        tree.Expand(tree.GetGroupItem(QStringLiteral("M3")), CCustomTreeCtrl::TVE_EXPAND);
    }

    QPoint centreOf(TreeItem item) {
        const QRect rect = tree.GetItemTextRect(item);
        EXPECT_FALSE(rect.isEmpty());
        return rect.center();
    }

    // Right-clicks the point; `chosen` picks the command from the menu shown.
    // Answers the menu's top-level lines as "command enabled" (0 for
    // separators and popups).
    QStringList rightClick(const QPoint& point, std::uintptr_t chosen,
                           const std::function<void(QMenu&)>& whileShown = {}) {
        QStringList shown;
        menutest::WhenAMenuOpens(
            [&] {
                QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                        tree.viewport()->mapToGlobal(point));
                QApplication::sendEvent(tree.viewport(), &event);
            },
            [&](QMenu& menu) {
                if (whileShown)
                    whileShown(menu);
                for (QAction* action : menu.actions()) {
                    shown << QStringLiteral("%1 %2")
                                 .arg(NewMenuPopup::command(*action))
                                 .arg(action->isEnabled());
                }
                if (chosen == 0 || !menutest::Choose(menu, chosen))
                    menu.close();
            },
            platform::test::kBoundMs);
        return shown;
    }

    // A double-click as the platform delivers it: a click, then the second
    // press as a double-click, then its release.
    void doubleClick(const QPoint& point) {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, point);
    }

    bool waitForCalls(qsizetype count) {
        const QDeadlineTimer deadline(platform::test::kBoundMs);
        while (actions.calls.size() < count && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return actions.calls.size() >= count;
    }

    // The menus draw as the program's do, through the menu family.
    MenuThemeStartup menuFamily;
};

TEST_F(MyListTreeShownTest, AChatChosenFromTheUserMenuReachesTheFrame) {
    const TreeItem x = userItem(QStringLiteral("17"), QStringLiteral("x"));
    const QStringList shown = rightClick(centreOf(x), cmd::Chat);
    EXPECT_EQ(tree.GetSelectedItem(), x);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(actions.calls, QStringList{u"StartWhisper [x]"_s});
    EXPECT_TRUE(shown.contains(u"33043 1"_s)) << shown.join(u',').toStdString();
    EXPECT_TRUE(shown.contains(u"33028 1"_s));
    EXPECT_TRUE(shown.contains(u"32911 1"_s));
}

// Pixels of the caption colour in the row of the action.
int captionPixels(QMenu& menu, QAction* action) {
    const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect row = menu.actionGeometry(action);
    int count = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            count += image.pixel(x, y) == qRgb(0, 109, 180) ? 1 : 0;
    return count;
}

QAction* actionOf(QMenu& menu, std::uintptr_t command) {
    for (QAction* action : menu.actions())
        if (NewMenuPopup::command(*action) == command)
            return action;
    return nullptr;
}

TEST_F(MyListTreeShownTest, TheUserMenuShowsTheUsersPictureRowsWhileItIsOpen) {
    CUserPictureAgent& agent = CUserPictureAgent::Instance();
    QMenu* bound = nullptr;
    QString boundUser;
    int captionBlue = 0;
    int otherBlue = 0;
    int pictureHeight = 0;
    rightClick(centreOf(userItem(QStringLiteral("17"), QStringLiteral("x"))), 0, [&](QMenu& menu) {
        bound = agent.BoundMenu();
        boundUser = agent.MenuPicture().m_strUserId;
        QAction* caption = actionOf(menu, cmd::PictureCaption);
        QAction* picture = actionOf(menu, cmd::Picture);
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(picture, nullptr);
        captionBlue = captionPixels(menu, caption);
        otherBlue = captionPixels(menu, actionOf(menu, cmd::Chat));
        pictureHeight = menu.actionGeometry(picture).height();
        EXPECT_EQ(bound, &menu);
    });
    EXPECT_NE(bound, nullptr);
    EXPECT_EQ(boundUser, QStringLiteral("x"));
    EXPECT_GT(captionBlue, 100);
    EXPECT_EQ(otherBlue, 0);
    EXPECT_EQ(pictureHeight, CUserPictureAgent::kMenuPictureHeight);
    // Closed, the menu is no longer bound.
    EXPECT_EQ(agent.BoundMenu(), nullptr);
}

TEST_F(MyListTreeShownTest, TheGroupMenusHeaderRowIsDrawnInTheCaptionColour) {
    int headerBlue = 0;
    rightClick(centreOf(tree.GetGroupItem(QStringLiteral("M3"))), 0, [&](QMenu& menu) {
        QAction* header = actionOf(menu, cmd::GroupHeader);
        ASSERT_NE(header, nullptr);
        EXPECT_FALSE(header->isEnabled());
        headerBlue = captionPixels(menu, header);
    });
    EXPECT_GT(headerBlue, 100);
    EXPECT_EQ(CUserPictureAgent::Instance().BoundMenu(), nullptr);
}

TEST_F(MyListTreeShownTest, RightClickingEmptySpaceShowsTheGroupMenuWithoutMoveToTop) {
    tree.SelectItem(0);
    const QStringList shown = rightClick(QPoint(5, tree.viewport()->height() - 5), cmd::GroupNote);
    EXPECT_TRUE(shown.contains(u"32934 0"_s)) << shown.join(u',').toStdString();
    EXPECT_TRUE(shown.contains(u"32909 1"_s));
    // Nothing is selected: the group note has no group to go to.
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.askedForNote.isEmpty());
}

TEST_F(MyListTreeShownTest, AGroupNoteChosenFromTheGroupMenuGoesToItsMembers) {
    const TreeItem group = tree.GetGroupItem(QStringLiteral("M3"));
    const QStringList shown = rightClick(centreOf(group), cmd::GroupNote);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(actions.calls, QStringList{u"SendMessageToUsers [b,x]"_s});
    EXPECT_TRUE(shown.contains(u"32934 1"_s)) << shown.join(u',').toStdString();
}

TEST_F(MyListTreeShownTest, KeysPressedInTheTreeRunTheirCommands) {
    tree.setFocus();
    tree.SelectItem(userItem(QStringLiteral("17"), QStringLiteral("x")));
    QTest::keyClick(&tree, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(&tree, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(actions.calls, (QStringList{u"StartWhisper [x]"_s, u"SendMessageToUsers [x]"_s}));
}

TEST_F(MyListTreeShownTest, TheTreesKeysComeBeforeTheShortcutsOfItsWindow) {
    QWidget host;
    // The tree goes back to the fixture before the window goes.
    const std::unique_ptr<QWidget, std::function<void(QWidget*)>> lent(
        &tree, [](QWidget* lentTree) { lentTree->setParent(nullptr); });
    tree.setParent(&host);
    int windowShortcuts = 0;
    QAction closeWindow(&host);
    closeWindow.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    closeWindow.setShortcutContext(Qt::WindowShortcut);
    host.addAction(&closeWindow);
    QObject::connect(&closeWindow, &QAction::triggered, [&] { ++windowShortcuts; });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    tree.setFocus();
    // An offline user: the key is the tree's, and runs nothing.
    tree.SelectItem(userItem(QStringLiteral("17"), QStringLiteral("y")));
    QTest::keyClick(&tree, Qt::Key_W, Qt::ControlModifier);
    tree.SelectItem(userItem(QStringLiteral("17"), QStringLiteral("x")));
    QTest::keyClick(&tree, Qt::Key_W, Qt::ControlModifier);
    // A group does not take Ctrl+W.
    tree.SelectItem(tree.GetGroupItem(QStringLiteral("17")));
    QTest::keyClick(&tree, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(actions.calls, QStringList{u"StartWhisper [x]"_s});
    EXPECT_EQ(windowShortcuts, 1);
}

TEST_F(MyListTreeShownTest, TabStaysInTheTreeAndEnterActsAsEscape) {
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Tab);
    EXPECT_TRUE(tree.hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_NE(QApplication::focusWidget(), &other);

    // A drag ends on Enter as it does on Escape.
    const TreeItem x = userItem(QStringLiteral("17"), QStringLiteral("x"));
    ASSERT_TRUE(tree.BeginDrag(x));
    ASSERT_TRUE(tree.IsDragging());
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(MyListTreeShownTest, RightOnAUserMovesToTheNextItem) {
    const TreeItem x = userItem(QStringLiteral("M3"), QStringLiteral("x"));
    const TreeItem b = userItem(QStringLiteral("M3"), QStringLiteral("b"));
    const TreeItem first = tree.GetChildItem(tree.GetGroupItem(QStringLiteral("M3")));
    const TreeItem second = tree.GetNextSiblingItem(first);
    ASSERT_TRUE(first == x || first == b);
    tree.setFocus();
    tree.SelectItem(first);
    QTest::keyClick(&tree, Qt::Key_Right);
    const QDeadlineTimer deadline(platform::test::kBoundMs);
    while (tree.GetSelectedItem() == first && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(tree.GetSelectedItem(), second);
}

struct DoubleClickCase {
    const char* name;
    const char* action;  // nullptr: not in the settings
    const char* useSms;
    QStringList calls;
};

class MyListTreeDoubleClickTest : public MyListTreeShownTest,
                                  public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(MyListTreeDoubleClickTest, RunsTheConfiguredAction) {
    const DoubleClickCase& entry = GetParam();
    if (entry.action)
        setAppInfo("USER_DBLCLK_ACTION", QString::fromLatin1(entry.action));
    setServerValue("USE_SMS", entry.useSms);
    const TreeItem x = userItem(QStringLiteral("17"), QStringLiteral("x"));
    doubleClick(centreOf(x));
    EXPECT_EQ(actions.calls, entry.calls);
}

const DoubleClickCase kDoubleClickCases[] = {
    {"AbsentChats", nullptr, "Y", {u"StartWhisper [x]"_s}},
    {"CChats", "C", "Y", {u"StartWhisper [x]"_s}},
    {"AnyOtherValueChats", "Q", "Y", {u"StartWhisper [x]"_s}},
    {"MWritesANote", "M", "Y", {u"SendMessageToUsers [x]"_s}},
    {"FSendsAFile", "F", "Y", {u"SendFileToUsers [x]"_s}},
    {"SSendsAnSms", "S", "Y", {u"SendSmsIfAvailable [x] 1"_s}},
    {"SWithoutSmsDoesNothing", "S", "N", {}},
    {"PCallsTheOffice", "P", "Y", {u"CallOfficePhone [x]"_s}},
};

INSTANTIATE_TEST_SUITE_P(Actions, MyListTreeDoubleClickTest, ::testing::ValuesIn(kDoubleClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyListTreeShownTest, ADoubleClickOnAGroupNeitherOpensNorClosesIt) {
    for (const char* key : {"17", "F1"}) {
        const TreeItem group = tree.GetGroupItem(QString::fromLatin1(key));
        // The first click of a double-click is a click, and opens or closes
        // the group as any click does; the second adds nothing to it.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, centreOf(group));
        const bool expanded = tree.IsItemExpanded(group);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, centreOf(group));
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, centreOf(group));
        EXPECT_EQ(tree.IsItemExpanded(group), expanded) << key;
    }
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(MyListTreeShownTest, ADoubleClickOnThePhoneSquareCallsOnceThenRunsItsAction) {
    tree.SetOfficePhoneCalls(&actions);
    tree.SetUserPhoneState(QStringLiteral("x"), 1);
    const TreeItem x = userItem(QStringLiteral("17"), QStringLiteral("x"));
    doubleClick(usertree::phoneSquareOf(tree.GetItemTextRect(x)).center());
    EXPECT_EQ(actions.calls, (QStringList{u"CallOfficePhone [x]"_s, u"StartWhisper [x]"_s}));
}

}  // namespace

// ---- Against the local messenger server ----

namespace {

class MyListTreeCommandsServerTest : public clienttest::BuddyTreeLoginTest {
protected:
    void SetUp() override {
        registerContactMenus();
        SetUpBuddyLogin(tree.handle(), SAMPLE_ORGANISATION_ACTIONS);
        if (HasFatalFailure())
            return;
        CEnviromentInfo_::SetConfigFilePath(configPath);
        for (const auto& [key, value] :
             {std::pair{"USE_SMS", "Y"}, std::pair{"USE_UC", "Y"}, std::pair{"PHONELABEL", "내선"}})
            ASSERT_TRUE(server->setConfigValue(QString::fromLatin1(key), QString::fromUtf8(value)));
        platform::setPrompt(&prompt);
        tree.SetMainFrameActions(&actions);
        tree.SetGroupDialogs(&dialogs);
        ASSERT_TRUE(logIn(QStringLiteral("hongms")));
        // The main view's part in the login: the user is online.
        CMyInfo_::SetMyState(1);
    }
    void TearDown() override {
        agent.Stop();
        platform::setPrompt(nullptr);
        CEnviromentInfo_::SetConfigFilePath(QString());
        TearDownLocalServer();
    }

    TreeItem userIn(const QString& key, const QString& userId) {
        for (auto item = tree.GetChildItem(tree.GetGroupItem(key)); item;
             item = tree.GetNextSiblingItem(item)) {
            const _tagTreeData* record = tree.GetItemData(item);
            if (tree.IsUserItem(item) && record && record->strID == userId)
                return item;
        }
        return 0;
    }

    platform::ScriptedPrompt prompt;
    RecordingFrameActions actions;
    RecordingGroupDialogs dialogs;
    CUserConfigurationAgent configuration;
    CMyListTreeCtrl tree{configuration};
};

TEST_F(MyListTreeCommandsServerTest, TheUserMenuFollowsTheServersSwitchesAndTheUsersPresence) {
    ASSERT_TRUE(tree.SelectItem(userIn(QStringLiteral("M1"), QStringLiteral("leems"))));
    const QStringList expected =
        lines({kCaptionRow, kPictureRow, "-", "33043 지난 대화 내용 보기(&H)", "-"}) + kChats +
        kSends +
        lines({"33015 원격 제어 요청하기(&O)\tCtrl+O", "-", "33028 문자(SMS) 보내기(&P)\tCtrl+P",
               "-", "> 전화 걸기(&C)\tCtrl+C", "  33046 내선", "  33047 휴대 전화",
               "> 통화 전달(&T)\tCtrl+T", "  33048 내선", "-"}) +
        kEdits + kUserInfo + QStringList{u"-"_s} + kViews + kEnd;
    EXPECT_EQ(describeMenuItems(CMyListTreeCtrl::ComposeUserMenu(tree.CurrentUserMenuOptions())),
              expected);

    // parkms is offline; in the favourites leems may not be moved or deleted.
    ASSERT_TRUE(tree.SelectItem(userIn(QStringLiteral("M1"), QStringLiteral("parkms"))));
    const MenuItems offline = CMyListTreeCtrl::ComposeUserMenu(tree.CurrentUserMenuOptions());
    for (const std::uintptr_t command :
         {cmd::Chat, cmd::VideoChat, cmd::VoiceChat, cmd::RemoteControl})
        EXPECT_TRUE(menuCommandGrayed(offline, command)) << command;
    EXPECT_FALSE(menuCommandGrayed(offline, cmd::Note));
    ASSERT_TRUE(tree.SelectItem(userIn(QStringLiteral("F1"), QStringLiteral("leems"))));
    const MenuItems favourite = CMyListTreeCtrl::ComposeUserMenu(tree.CurrentUserMenuOptions());
    for (const std::uintptr_t command : {cmd::MoveUser, cmd::AddUser, cmd::DeleteUser})
        EXPECT_TRUE(menuCommandGrayed(favourite, command)) << command;
}

TEST_F(MyListTreeCommandsServerTest, GroupSendingCollectsTheServedMembers) {
    const struct {
        const char* key;
        GroupDialogs::SendOptions options;
        const char* call;
    } cases[] = {
        {"M1", {true, false, true}, "SendMessageToUsers [junghn,leems,tomasj]"},
        {"M1", {false, true, false}, "SendMessageToUsers [parkms]"},
        {"M1", {true, true, false}, "SendMessageToUsers [junghn,leems,parkms]"},
        {"F1", {true, true, true}, "SendMessageToUsers [leems,tomlee]"},
        // The own department's group: the department's users but the user himself.
        {"1", {true, true, true}, "SendMessageToUsers [leems]"},
    };
    for (const auto& entry : cases) {
        ASSERT_TRUE(tree.SelectItem(tree.GetGroupItem(QString::fromLatin1(entry.key))));
        actions.calls.clear();
        dialogs.answer = entry.options;
        tree.OnGroupMessage();
        EXPECT_EQ(actions.calls, QStringList{QString::fromLatin1(entry.call)}) << entry.key;
    }
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(MyListTreeCommandsServerTest, AnSmsChosenFromTheShownMenuReachesTheFrame) {
    MenuThemeStartup menuFamily;
    tree.Expand(tree.GetGroupItem(QStringLiteral("M1")), CCustomTreeCtrl::TVE_EXPAND);
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QPoint point =
        tree.GetItemTextRect(userIn(QStringLiteral("M1"), QStringLiteral("junghn"))).center();
    menutest::WhenAMenuOpens(
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                    tree.viewport()->mapToGlobal(point));
            QApplication::sendEvent(tree.viewport(), &event);
        },
        [](QMenu& menu) { menutest::Choose(menu, cmd::Sms); }, platform::test::kBoundMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.calls.isEmpty(); }, kWaitMs));
    EXPECT_EQ(actions.calls, QStringList{u"SendSmsIfAvailable [junghn] 1"_s});
}

}  // namespace
