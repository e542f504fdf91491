// The buddy tree's list-editing commands: the refusals of each command, the
// questions and what a "yes" and a "no" change, the picker's answer, the
// label edit of new and renamed groups in a shown tree (typed, confirmed,
// escaped), and the packets the server receives from each.

#include <functional>
#include <optional>

#include <QApplication>
#include <QByteArrayList>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/GroupDialogs.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/ClientMessages.h"
#include "core/SettingsKeys.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/contacts/BuddyTreeFixture.h"
#include "tests/client/contacts/BuddyTreeLoginTest.h"
#include "tests/platform/TestThreads.h"

namespace {

using buddytest::addFavoriteFolder;
using buddytest::addFavoriteUser;
using buddytest::addUser;
using buddytest::dumpTree;
using buddytest::joined;
using buddytest::lines;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;
using namespace Qt::StringLiterals;
namespace cmd = contact_command;

const QString kAppName = u"Tessaly"_s;

class ChoosingGroupDialogs : public GroupDialogs {
public:
    std::optional<std::uint32_t> ChooseGroup(PickerMode mode, const QStringList& ids) override {
        modes << mode;
        asked << ids;
        return chosen;
    }
    std::optional<SendOptions> AskSendOptions(bool) override { return std::nullopt; }

    std::optional<std::uint32_t> chosen;
    QList<PickerMode> modes;
    QList<QStringList> asked;
};

// The folder rows of the directory, each as "parent/id name".
QStringList folderRows() {
    QStringList out;
    const auto walk = [&](auto&& self, const QString& key) -> void {
        std::vector<_tagTreeData> rows;
        CDBEmulator::Instance().GetMyFolderItems(key, rows);
        for (const _tagTreeData& row : rows) {
            out << key + u'/' + row.strID + u' ' + row.strName;
            if (row.nState == 6 || row.nState == 7)
                self(self, row.strID);
        }
    };
    walk(walk, u"0"_s);
    return out;
}

QLineEdit* visibleEditor(CMyListTreeCtrl& tree) {
    for (QLineEdit* line : tree.viewport()->findChildren<QLineEdit*>()) {
        if (line->isVisible())
            return line;
    }
    return nullptr;
}

}  // namespace

class MyListTreeListEditingTest : public buddytest::BuddyTreeFixture {
protected:
    void SetUp() override {
        BuddyTreeFixture::SetUp();
        CQuarrowMessengerApp::Instance().SetAppName(kAppName);
        // A favourite folder with a key the group dialog can answer, a user
        // of an unknown state and one without a name.
        addFavoriteFolder(u"21"_s, u"거래처"_s);
        addUser(u"z"_s, u"D2"_s, 9, u"차영"_s, u"70"_s);
        tree.SetGroupDialogs(&dialogs);
        ASSERT_TRUE(tree.Rebuild());
    }

    TreeItem group(const char* key) { return tree.GetGroupItem(QString::fromLatin1(key)); }

    TreeItem userIn(const char* key, const char* userId) {
        for (TreeItem item = tree.GetChildItem(group(key)); item;
             item = tree.GetNextSiblingItem(item)) {
            const _tagTreeData* record = tree.GetItemData(item);
            if (tree.IsUserItem(item) && record && record->strID == QString::fromLatin1(userId))
                return item;
        }
        return 0;
    }

    // The only box shown since the last look, as "icon|buttons|caption|text".
    QString onlyBox() {
        const QList<platform::PromptRequest> requests = prompt.requests().mid(seenRequests);
        seenRequests = prompt.requests().size();
        if (requests.size() != 1)
            return QStringLiteral("%1 boxes").arg(requests.size());
        const platform::PromptRequest& box = requests.front();
        return QStringLiteral("%1|%2|%3|%4")
            .arg(int(box.icon))
            .arg(int(box.buttons))
            .arg(box.caption, box.text);
    }
    static QString box(PromptIcon icon, PromptButtons buttons, const QString& text,
                       const QString& caption = kAppName) {
        return QStringLiteral("%1|%2|%3|%4").arg(int(icon)).arg(int(buttons)).arg(caption, text);
    }
    static QString error(const char* text) {
        return box(PromptIcon::Error, PromptButtons::Ok, QString::fromUtf8(text));
    }
    static QString question(const QString& text, const QString& caption = kAppName) {
        return box(PromptIcon::Question, PromptButtons::YesNo, text, caption);
    }

    std::intptr_t pick(const QStringList& ids, std::intptr_t report) {
        QStringList picked = ids;
        return platform::MessageDispatcher::instance().sendMessage(
            tree.handle(), UM_DROP_USERS, reinterpret_cast<std::uintptr_t>(&picked), report);
    }

    ChoosingGroupDialogs dialogs;
    qsizetype seenRequests = 0;
};

// ---- Refusals ----

struct RefusalCase {
    const char* name;
    const char* group;  // the selection: a user of this group, the group, or nothing
    const char* user;
    std::uintptr_t command;
    const char* text;
};

class MyListTreeRefusalTest : public MyListTreeListEditingTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MyListTreeRefusalTest, RefusesWithItsBoxAndChangesNothing) {
    const RefusalCase& entry = GetParam();
    if (entry.user)
        ASSERT_TRUE(tree.SelectItem(userIn(entry.group, entry.user)));
    else if (entry.group)
        ASSERT_TRUE(tree.SelectItem(group(entry.group)));
    else
        tree.SelectItem(0);
    dialogs.chosen = 17;
    const QStringList shown = dumpTree(tree);
    const QStringList rows = folderRows();

    EXPECT_TRUE(tree.OnCommand(entry.command));

    EXPECT_EQ(onlyBox(), error(entry.text));
    EXPECT_EQ(joined(dumpTree(tree)), joined(shown));
    EXPECT_EQ(folderRows(), rows);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_FALSE(tree.IsLabelEditInProgress());
}

const RefusalCase kRefusalCases[] = {
    {"DeleteUserWithoutSelection", nullptr, nullptr, cmd::DeleteUser,
     "삭제하시려는 사용자를 선택하여 주세요."},
    {"DeleteUserOnAGroup", "17", nullptr, cmd::DeleteUser,
     "삭제하시려는 사용자를 선택하여 주세요."},
    {"DeleteUserOfTheOwnDepartment", "1", "a", cmd::DeleteUser,
     "[내부서] 사용자는 삭제하실 수 없습니다."},
    {"DeleteFavouriteUser", "F1", "x", cmd::DeleteUser,
     "[즐겨찾기 그룹] 사용자는 삭제하실 수 없습니다."},
    {"MoveUserOnAGroup", "17", nullptr, cmd::MoveUser, "이동하려는 사용자를 선택하여 주세요."},
    {"MoveUserWithoutSelection", nullptr, nullptr, cmd::MoveUser,
     "이동하려는 사용자를 선택하여 주세요."},
    {"MoveUserOfTheOwnDepartment", "1", "b", cmd::MoveUser,
     "[내부서] 사용자는 이동하실 수 없습니다."},
    {"MoveFavouriteUser", "F1", "a", cmd::MoveUser,
     "[즐겨찾기 그룹] 사용자는 이동하실 수 없습니다."},
    {"AddSubGroupOnAUser", "17", "x", cmd::AddSubGroup,
     "하위 그룹을 추가하시려는 상위 그룹을 먼저 선택하여 주세요."},
    {"AddSubGroupWithoutSelection", nullptr, nullptr, cmd::AddSubGroup,
     "하위 그룹을 추가하시려는 상위 그룹을 먼저 선택하여 주세요."},
    {"AddSubGroupToTheOwnDepartment", "1", nullptr, cmd::AddSubGroup,
     "[내부서]에는 하위 그룹을 추가하실 수 없습니다."},
    {"AddSubGroupToAFavouriteFolder", "F1", nullptr, cmd::AddSubGroup,
     "[즐겨찾기 그룹]에는 하위 그룹을 추가하실 수 없습니다."},
    {"RenameAUser", "17", "y", cmd::RenameGroup, "변경하시려는 그룹을 먼저 선택하여 주세요."},
    {"RenameTheOwnDepartment", "1", nullptr, cmd::RenameGroup,
     "[내부서]는 이름을 변경하실 수 없습니다."},
    {"RenameAFavouriteFolder", "F1", nullptr, cmd::RenameGroup,
     "[즐겨찾기 그룹]은 이름을 변경하실 수 없습니다."},
    {"DeleteGroupWithoutSelection", nullptr, nullptr, cmd::DeleteGroup,
     "삭제하시려는 그룹을 먼저 선택하여 주세요."},
    {"DeleteGroupOnAUser", "M3", "b", cmd::DeleteGroup,
     "삭제하시려는 그룹을 먼저 선택하여 주세요."},
    {"DeleteTheOwnDepartment", "1", nullptr, cmd::DeleteGroup, "[내부서]는 삭제하실 수 없습니다."},
    {"DeleteAFavouriteFolder", "F1", nullptr, cmd::DeleteGroup,
     "[즐겨찾기 그룹]은 삭제하실 수 없습니다."},
};

INSTANTIATE_TEST_SUITE_P(Commands, MyListTreeRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Deleting and moving users ----

TEST_F(MyListTreeListEditingTest, DeletingAUserAsksAndRemovesOnlyTheSelectedMembership) {
    ASSERT_TRUE(tree.SelectItem(userIn("17", "x")));
    // "No" keeps him.
    prompt.queueAnswer(PromptAnswer::No);
    tree.OnCommand(cmd::DeleteUser);
    EXPECT_EQ(onlyBox(), question(u"사영 사용자를 삭제하시겠습니까?"_s));
    EXPECT_TRUE(userIn("17", "x"));

    prompt.queueAnswer(PromptAnswer::Yes);
    tree.OnCommand(cmd::DeleteUser);
    EXPECT_EQ(onlyBox(), question(u"사영 사용자를 삭제하시겠습니까?"_s));
    EXPECT_FALSE(userIn("17", "x"));
    EXPECT_FALSE(CDBEmulator::Instance().IsInMyFolder(u"17"_s, u"x"_s));
    // His other group and his favourite stay.
    EXPECT_TRUE(userIn("M3", "x"));
    EXPECT_TRUE(userIn("F1", "x"));
    EXPECT_TRUE(CDBEmulator::Instance().IsInMyFolder(u"M3"_s, u"x"_s));
    EXPECT_EQ(tree.GetItemText(group("17")), u"동료 (0/1)"_s);
}

TEST_F(MyListTreeListEditingTest, MovingAUserChecksTheChosenGroupAndAsks) {
    const struct {
        const char* name;
        const char* fromGroup;
        const char* user;
        std::optional<std::uint32_t> chosen;
        std::optional<PromptAnswer> answer;
        QString box;  // empty: none
        bool moved;
    } cases[] = {
        {"cancelled", "M3", "b", std::nullopt, std::nullopt, QString(), false},
        {"a key without a group", "M3", "b", 999, std::nullopt, QString(), false},
        {"into the own department", "M3", "b", 1, std::nullopt,
         error("[내부서]로는 사용자를 이동하실 수 없습니다."), false},
        {"into a favourite folder", "M3", "b", 21, std::nullopt,
         error("[즐겨찾기]로 이동하실 수 없습니다."), false},
        {"into a group that has him", "M3", "x", 17, std::nullopt,
         error("해당 그룹에 이미 존재하는 사용자입니다."), false},
        {"answered no", "M3", "b", 17, PromptAnswer::No,
         question(u"나영 사용자를 [동료]로 이동하시겠습니까?"_s), false},
        {"answered yes", "M3", "b", 17, PromptAnswer::Yes,
         question(u"나영 사용자를 [동료]로 이동하시겠습니까?"_s), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tree.SelectItem(userIn(c.fromGroup, c.user)));
        dialogs.chosen = c.chosen;
        dialogs.asked.clear();
        dialogs.modes.clear();
        if (c.answer)
            prompt.queueAnswer(*c.answer);
        tree.OnCommand(cmd::MoveUser);
        EXPECT_EQ(dialogs.modes, QList<GroupDialogs::PickerMode>{GroupDialogs::PickerMode::Move});
        EXPECT_EQ(dialogs.asked, QList<QStringList>{QStringList{QString::fromLatin1(c.user)}});
        if (c.box.isEmpty())
            EXPECT_EQ(onlyBox(), u"0 boxes"_s);
        else
            EXPECT_EQ(onlyBox(), c.box);
        EXPECT_EQ(bool(userIn("17", c.user)), c.moved || QByteArray(c.user) == "x");
        EXPECT_EQ(bool(userIn(c.fromGroup, c.user)), !c.moved);
    }
    EXPECT_TRUE(CDBEmulator::Instance().IsInMyFolder(u"17"_s, u"b"_s));
    EXPECT_FALSE(CDBEmulator::Instance().IsInMyFolder(u"M3"_s, u"b"_s));
}

// ---- Deleting and moving groups ----

TEST_F(MyListTreeListEditingTest, DeletingAGroupAsksTheLongerQuestionWhenItHoldsAnything) {
    const QString longer =
        u"선택하신 그룹 내부에 등록된 사용자가 있습니다.\r\n삭제하시면 이들이 더 이상 "
        "나타나지 않습니다.\r\n\r\n선택하신 그룹을 삭제하시겠습니까?"_s;
    const QString shorter = u"선택하신 그룹을 삭제하시겠습니까?"_s;
    const TreeItem empty = tree.AddTopGroup(u"빈 그룹"_s);
    ASSERT_TRUE(empty);
    const QString emptyKey = tree.GetItemData(empty)->strID;
    const struct {
        const char* name;
        TreeItem item;
        QString asked;
    } cases[] = {
        {"a group of users", group("17"), longer},
        // Only a sub-group, still child items.
        {"a group of a sub-group", group("M2"), longer},
        {"an empty group", empty, shorter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tree.SelectItem(c.item));
        prompt.queueAnswer(PromptAnswer::No);
        tree.OnCommand(cmd::DeleteGroup);
        EXPECT_EQ(onlyBox(), question(c.asked));
        EXPECT_TRUE(tree.GetItemData(c.item));
    }
    ASSERT_TRUE(tree.SelectItem(group("M2")));
    prompt.queueAnswer(PromptAnswer::Yes);
    tree.OnCommand(cmd::DeleteGroup);
    EXPECT_EQ(onlyBox(), question(longer));
    EXPECT_FALSE(group("M2"));
    EXPECT_FALSE(group("M3"));
    EXPECT_FALSE(CDBEmulator::Instance().HasMyFolderEntries(u"M2"_s));
    EXPECT_TRUE(tree.GetGroupItem(emptyKey));
}

TEST_F(MyListTreeListEditingTest, MovingAGroupToTheTopAsksUnderItsOwnCaption) {
    // A top-level group is not asked about.
    ASSERT_TRUE(tree.SelectItem(group("M2")));
    tree.OnCommand(cmd::MoveGroupToTop);
    EXPECT_EQ(onlyBox(), u"0 boxes"_s);
    tree.SelectItem(0);
    tree.OnCommand(cmd::MoveGroupToTop);
    EXPECT_EQ(onlyBox(), u"0 boxes"_s);

    const QString asked = question(u"[이전] 그룹을 최상위 그룹으로 이동하시겠습니까?"_s, u"선택"_s);
    ASSERT_TRUE(tree.SelectItem(group("M3")));
    prompt.queueAnswer(PromptAnswer::No);
    tree.OnCommand(cmd::MoveGroupToTop);
    EXPECT_EQ(onlyBox(), asked);
    EXPECT_EQ(tree.GetParentItem(group("M3")), group("M2"));

    prompt.queueAnswer(PromptAnswer::Yes);
    tree.OnCommand(cmd::MoveGroupToTop);
    EXPECT_EQ(onlyBox(), asked);
    EXPECT_EQ(tree.GetParentItem(group("M3")), kTreeRoot);
    EXPECT_TRUE(folderRows().contains(u"0/M3 이전"_s)) << joined(folderRows()).toStdString();
}

// ---- The picker's answer ----

TEST_F(MyListTreeListEditingTest, PickedUsersGoIntoTheSelectedGroupOrTheGroupAboveTheUser) {
    const QString header = u"그룹에 사용자 추가 작업에 대한 결과입니다.\r\n\r\n"_s;
    const struct {
        const char* name;
        const char* group;
        const char* user;
        QStringList ids;
        std::intptr_t report;
        QString box;
        QStringList addedTo17;
    } cases[] = {
        {"new users with the result",
         "17",
         nullptr,
         {u"a"_s, u"w"_s},
         1,
         box(PromptIcon::Information, PromptButtons::Ok,
             u"[동료] 그룹에 사용자가 추가되었습니다."_s),
         {u"a"_s, u"w"_s}},
        {"the group above a selected user",
         "17",
         "y",
         {u"c"_s},
         1,
         box(PromptIcon::Information, PromptButtons::Ok,
             u"[동료] 그룹에 사용자가 추가되었습니다."_s),
         {u"c"_s}},
        {"one of three already there",
         "17",
         nullptr,
         {u"a"_s, u"x"_s, u"w"_s},
         1,
         box(PromptIcon::Error, PromptButtons::Ok,
             header + u"- 그룹에 추가 성공한 사용자 리스트\r\n   [가영, 아영]\r\n\r\n"
                      "- 그룹에 이미 존재하는 사용자 리스트\r\n   [사영]"_s),
         {u"a"_s, u"w"_s}},
        {"already there and failed",
         "17",
         nullptr,
         {u"x"_s, u"z"_s},
         1,
         box(PromptIcon::Error, PromptButtons::Ok,
             header + u"- 그룹에 이미 존재하는 사용자 리스트\r\n   [사영]\r\n\r\n"
                      "- 그룹에 추가 실패한 사용자 리스트\r\n   [차영]"_s),
         {}},
        {"added and failed",
         "17",
         nullptr,
         {u"w"_s, u"z"_s},
         1,
         box(PromptIcon::Error, PromptButtons::Ok,
             header + u"- 그룹에 추가 성공한 사용자 리스트\r\n   [아영]\r\n\r\n"
                      "- 그룹에 추가 실패한 사용자 리스트\r\n   [차영]"_s),
         {u"w"_s}},
        {"added, already there and failed",
         "17",
         nullptr,
         {u"a"_s, u"x"_s, u"z"_s},
         1,
         box(PromptIcon::Error, PromptButtons::Ok,
             header + u"- 그룹에 추가 성공한 사용자 리스트\r\n   [가영]\r\n\r\n"
                      "- 그룹에 이미 존재하는 사용자 리스트\r\n   [사영]\r\n\r\n"
                      "- 그룹에 추가 실패한 사용자 리스트\r\n   [차영]"_s),
         {u"a"_s}},
        {"an unknown id is skipped",
         "17",
         nullptr,
         {u"nobody"_s, u"w"_s},
         1,
         box(PromptIcon::Information, PromptButtons::Ok,
             u"[동료] 그룹에 사용자가 추가되었습니다."_s),
         {u"w"_s}},
        {"without the result", "17", nullptr, {u"a"_s, u"x"_s}, 0, QString(), {u"a"_s}},
        {"nothing picked", "17", nullptr, {}, 1, QString(), {}},
        {"into the own department",
         "1",
         nullptr,
         {u"w"_s},
         1,
         error("[내부서]에는 사용자를 추가하실 수 없습니다."),
         {}},
        {"beside a user of the own department",
         "1",
         "a",
         {u"w"_s},
         1,
         error("[내부서]에는 사용자를 추가하실 수 없습니다."),
         {}},
        {"into a favourite folder",
         "F1",
         nullptr,
         {u"w"_s},
         1,
         error("[즐겨찾기 그룹]에는 사용자를 추가하실 수 없습니다."),
         {}},
        {"without a selection",
         nullptr,
         nullptr,
         {u"w"_s},
         1,
         error("사용자를 추가하시려는 그룹을 선택하여 주세요."),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        seenRequests = prompt.requests().size();
        if (c.user)
            ASSERT_TRUE(tree.SelectItem(userIn(c.group, c.user)));
        else if (c.group)
            ASSERT_TRUE(tree.SelectItem(group(c.group)));
        else
            tree.SelectItem(0);
        const QStringList rowsBefore = folderRows();

        EXPECT_EQ(pick(c.ids, c.report), 0);

        EXPECT_EQ(onlyBox(), c.box.isEmpty() ? u"0 boxes"_s : c.box);
        QStringList added;
        for (const QString& row : folderRows()) {
            if (!rowsBefore.contains(row))
                added << row.section(u'/', 1).section(u' ', 0, 0);
        }
        EXPECT_EQ(added, c.addedTo17);
        for (const QString& id : c.addedTo17)
            EXPECT_TRUE(userIn("17", id.toLatin1().constData())) << id.toStdString();
    }
}

TEST_F(MyListTreeListEditingTest, ANullListFromThePickerChangesNothing) {
    ASSERT_TRUE(tree.SelectItem(group("17")));
    const QStringList shown = dumpTree(tree);
    EXPECT_EQ(
        platform::MessageDispatcher::instance().sendMessage(tree.handle(), UM_DROP_USERS, 0, 1), 0);
    EXPECT_EQ(onlyBox(), u"0 boxes"_s);
    EXPECT_EQ(joined(dumpTree(tree)), joined(shown));
}

// ---- The tree's picker ----

class MyListTreePickerTest : public MyListTreeListEditingTest {
protected:
    void SetUp() override {
        MyListTreeListEditingTest::SetUp();
        ASSERT_TRUE(settingsFolder.isValid());
        CEnviromentInfo_::SetConfigFilePath(settingsFolder.filePath(u"Messenger.Config"_s));
    }
    void TearDown() override {
        CEnviromentInfo_::SetConfigFilePath(QString());
        MyListTreeListEditingTest::TearDown();
    }

    QTemporaryDir settingsFolder;
};

TEST_F(MyListTreePickerTest, AddingUsersOpensOnePickerThatAnswersTheTree) {
    tree.OnCommand(cmd::AddUser);
    QPointer<CSelectUserDialog> picker = tree.Picker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->TitleSuffix(), u"내목록"_s);
    EXPECT_FALSE(picker->IsForOtherProgram());
    EXPECT_EQ(picker->OwnerWindow(), tree.handle());
    EXPECT_EQ(picker->parent(), &tree);
    // Closed and asked for again, the same picker comes back; a rebuild of
    // the tree keeps it.
    picker->OnClose();
    EXPECT_FALSE(picker->isVisible());
    tree.OnCommand(cmd::AddUser);
    EXPECT_EQ(tree.Picker(), picker.data());
    EXPECT_TRUE(picker->isVisible());
    ASSERT_TRUE(tree.Rebuild());
    EXPECT_EQ(tree.Picker(), picker.data());

    // The members of "이전" (b and x) picked into "동료", where x is already.
    ASSERT_TRUE(tree.SelectItem(group("17")));
    picker->Tabs().setCurrentIndex(1);
    const QList<QTreeWidgetItem*> found =
        picker->MyListTree().findItems(u"이전"_s, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    picker->MyListTree().setCurrentItem(found.front());
    ASSERT_EQ(picker->UserList().topLevelItemCount(), 2);
    QTest::mouseClick(&picker->SelectAllButton(), Qt::LeftButton);
    QTest::mouseClick(&picker->AddUserButton(), Qt::LeftButton);
    EXPECT_EQ(onlyBox(), box(PromptIcon::Error, PromptButtons::Ok,
                             u"그룹에 사용자 추가 작업에 대한 결과입니다.\r\n\r\n"
                             "- 그룹에 추가 성공한 사용자 리스트\r\n   [나영]\r\n\r\n"
                             "- 그룹에 이미 존재하는 사용자 리스트\r\n   [사영]"_s));
    EXPECT_TRUE(userIn("17", "b"));
    EXPECT_TRUE(CDBEmulator::Instance().IsInMyFolder(u"17"_s, u"b"_s));

    // The picker goes with a reset that destroys it, as at logout.
    tree.ResetState(true);
    EXPECT_EQ(tree.Picker(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.isNull(); }, platform::test::kBoundMs));
}

TEST_F(MyListTreePickerTest, APickerWhoseSkinFailsIsNotKept) {
    ASSERT_TRUE(CIniWriter(CEnviromentInfo_::GetConfigFilePath())
                    .WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                 QString::fromLatin1(settings::kSkinName), u"no-such-skin"_s));
    tree.OnCommand(cmd::AddUser);
    EXPECT_EQ(tree.Picker(), nullptr);
    const QList<platform::PromptRequest> requests = prompt.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.front().caption, u"스킨 초기화 오류"_s);
    EXPECT_TRUE(requests.front().text.startsWith(u"스킨을 초기화할 수 없습니다.\r\n\r\n"_s));
    EXPECT_EQ(requests.front().icon, PromptIcon::Error);
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
}

// ---- The label edit ----

class MyListTreeLabelEditTest : public MyListTreeListEditingTest {
protected:
    void SetUp() override {
        MyListTreeListEditingTest::SetUp();
        tree.resize(300, 400);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.setFocus();
    }

    // The open editor; a closed one may linger hidden until it is deleted.
    QLineEdit* editor() { return visibleEditor(tree); }

    QLineEdit* openEditor() {
        QLineEdit* line = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                line = editor();
                return line && line->isVisible();
            },
            platform::test::kBoundMs);
        EXPECT_TRUE(opened);
        return opened ? line : nullptr;
    }

    // Enter ends the edit once the event loop has the editor's commit.
    bool typeAndEnter(const QString& text) {
        QLineEdit* line = openEditor();
        if (!line)
            return false;
        line->setFocus();
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
        return waitForEditEnd();
    }
    bool escape() {
        QLineEdit* line = openEditor();
        if (!line)
            return false;
        QTest::keyClick(line, Qt::Key_Escape);
        return waitForEditEnd();
    }
    bool waitForEditEnd() {
        return QTest::qWaitFor([&] { return !tree.IsLabelEditInProgress(); },
                               platform::test::kBoundMs);
    }

    QStringList topLevelLabels() {
        QStringList labels;
        for (auto item = tree.GetChildItem(kTreeRoot); item; item = tree.GetNextSiblingItem(item))
            labels.append(tree.GetItemText(item));
        return labels;
    }
};

TEST_F(MyListTreeLabelEditTest, ANewGroupIsNamedInTheLabelEdit) {
    tree.OnCommand(cmd::AddTopGroup);
    ASSERT_TRUE(tree.IsLabelEditInProgress());
    QLineEdit* line = openEditor();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), u"그룹명 입력"_s);
    const TreeItem item = tree.LabelEditItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(tree.GetItemText(item), u"그룹명 입력"_s);
    // Made at once, under the default name.
    EXPECT_TRUE(folderRows().contains(u"0/18 그룹명 입력"_s)) << joined(folderRows()).toStdString();

    ASSERT_TRUE(typeAndEnter(u"  거래처 모임 "_s));
    EXPECT_EQ(tree.GetItemText(item), u"거래처 모임 (0/0)"_s);
    EXPECT_TRUE(folderRows().contains(u"0/18 거래처 모임"_s)) << joined(folderRows()).toStdString();
    EXPECT_EQ(tree.LabelEditItem(), TreeItem{0});
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(MyListTreeLabelEditTest, ANewGroupLeftUnnamedGoesAgain) {
    const struct {
        const char* name;
        std::function<bool()> end;
    } cases[] = {
        {"escaped", [&] { return escape(); }},
        {"confirmed unchanged", [&] { return typeAndEnter(u"그룹명 입력"_s); }},
        {"emptied", [&] { return typeAndEnter(QString()); }},
        {"only blanks and line breaks", [&] { return typeAndEnter(u" \t\r\n "_s); }},
    };
    const QStringList before = topLevelLabels();
    const QStringList rows = folderRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.OnCommand(cmd::AddTopGroup);
        ASSERT_TRUE(tree.IsLabelEditInProgress());
        ASSERT_TRUE(c.end());
        EXPECT_EQ(topLevelLabels(), before);
        EXPECT_EQ(folderRows(), rows);
    }
    EXPECT_EQ(onlyBox(), u"0 boxes"_s);
}

TEST_F(MyListTreeLabelEditTest, ATypedNameLosesTheBytesThatFrameAPacket) {
    ASSERT_TRUE(tree.SelectItem(group("17")));
    tree.OnCommand(cmd::AddSubGroup);
    const TreeItem item = tree.LabelEditItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(tree.GetParentItem(item), group("17"));
    ASSERT_TRUE(typeAndEnter(u" 새\t그룹\f이름\r\n "_s));
    EXPECT_EQ(tree.GetItemText(item), u"새그룹이름 (0/0)"_s);
    EXPECT_TRUE(folderRows().contains(u"17/18 새그룹이름"_s)) << joined(folderRows()).toStdString();
}

TEST_F(MyListTreeLabelEditTest, TheOwnDepartmentsNameIsRefused) {
    const QString refused = error("그룹명을 [내부서]로는 변경하실 수 없습니다.");
    // A new group so named goes again.
    const QStringList before = topLevelLabels();
    tree.OnCommand(cmd::AddTopGroup);
    ASSERT_TRUE(typeAndEnter(u"내부서"_s));
    EXPECT_EQ(onlyBox(), refused);
    EXPECT_EQ(topLevelLabels(), before);
    EXPECT_FALSE(folderRows().contains(u"0/18 그룹명 입력"_s));

    // A renamed group keeps its name.
    ASSERT_TRUE(tree.SelectItem(group("17")));
    tree.OnCommand(cmd::RenameGroup);
    ASSERT_TRUE(typeAndEnter(u"내부서"_s));
    EXPECT_EQ(onlyBox(), refused);
    EXPECT_EQ(tree.GetItemText(group("17")), u"동료 (1/2)"_s);
    EXPECT_TRUE(folderRows().contains(u"0/17 동료"_s));

    // So does a group that only bears the new group's name, members and all.
    tree.OnCommand(cmd::RenameGroup);
    ASSERT_TRUE(typeAndEnter(u"그룹명 입력"_s));
    tree.OnCommand(cmd::RenameGroup);
    ASSERT_TRUE(typeAndEnter(u"내부서"_s));
    EXPECT_EQ(onlyBox(), refused);
    EXPECT_EQ(tree.GetItemText(group("17")), u"그룹명 입력 (1/2)"_s);
    EXPECT_TRUE(folderRows().contains(u"0/17 그룹명 입력"_s)) << joined(folderRows()).toStdString();
    EXPECT_TRUE(CDBEmulator::Instance().IsInMyFolder(u"17"_s, u"x"_s));
}

TEST_F(MyListTreeLabelEditTest, RenamingStartsFromTheNameAndEscapeKeepsIt) {
    ASSERT_TRUE(tree.SelectItem(group("17")));
    // F2 asks for it.
    QTest::keyClick(&tree, Qt::Key_F2);
    QLineEdit* line = openEditor();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), u"동료"_s);
    ASSERT_TRUE(escape());
    EXPECT_EQ(tree.GetItemText(group("17")), u"동료 (1/2)"_s);

    tree.OnCommand(cmd::RenameGroup);
    ASSERT_TRUE(typeAndEnter(u"동료"_s));
    EXPECT_EQ(tree.GetItemText(group("17")), u"동료 (1/2)"_s);

    tree.OnCommand(cmd::RenameGroup);
    ASSERT_TRUE(typeAndEnter(u"친구"_s));
    EXPECT_EQ(tree.GetItemText(group("17")), u"친구 (1/2)"_s);
    EXPECT_TRUE(folderRows().contains(u"0/17 친구"_s));
    EXPECT_EQ(tree.GetGroupName(u"17"_s), u"친구"_s);
    EXPECT_EQ(onlyBox(), u"0 boxes"_s);
}

TEST_F(MyListTreeLabelEditTest, APresenceChangeDuringTheEditLeavesTheEditAlone) {
    // What is being typed stays as typed while the group's count changes.
    ASSERT_TRUE(tree.SelectItem(group("17")));
    tree.OnCommand(cmd::RenameGroup);
    QLineEdit* line = openEditor();
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->setText(u"친구"_s);
    changePresence(u"y"_s, 1);
    EXPECT_EQ(line->text(), u"친구"_s);
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(waitForEditEnd());
    EXPECT_EQ(tree.GetItemText(group("17")), u"친구 (2/2)"_s);
    EXPECT_TRUE(folderRows().contains(u"0/17 친구"_s)) << joined(folderRows()).toStdString();

    // A new sub-group whose parent's count changed meanwhile still goes
    // when it is escaped.
    const QStringList rows = folderRows();
    ASSERT_TRUE(tree.SelectItem(group("17")));
    tree.OnCommand(cmd::AddSubGroup);
    ASSERT_TRUE(tree.LabelEditItem());
    changePresence(u"y"_s, 0);
    ASSERT_TRUE(escape());
    EXPECT_EQ(folderRows(), rows);
    EXPECT_EQ(tree.GetItemText(group("17")), u"친구 (1/2)"_s);
    EXPECT_EQ(onlyBox(), u"0 boxes"_s);
}

TEST_F(MyListTreeLabelEditTest, TabEndsTheEditWithTheTypedName) {
    ASSERT_TRUE(tree.SelectItem(group("17")));
    tree.OnCommand(cmd::RenameGroup);
    QLineEdit* line = openEditor();
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->setText(u"친구"_s);
    // Tab ends the edit and never opens one on the next item.
    QTest::keyClick(line, Qt::Key_Tab);
    ASSERT_TRUE(waitForEditEnd());
    EXPECT_EQ(tree.GetItemText(group("17")), u"친구 (1/2)"_s);
    EXPECT_EQ(tree.GetSelectedItem(), group("17"));
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(MyListTreeLabelEditTest, OnlyTheCommandsOpenTheEdit) {
    // Clicks, double-clicks and typing on a selected group open nothing.
    const TreeItem item = group("17");
    ASSERT_TRUE(tree.SelectItem(item));
    const QPoint point = tree.GetItemTextRect(item).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, point);
    QTest::keyClicks(&tree, u"abc"_s);
    QApplication::processEvents();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(tree.IsLabelEditInProgress());
    // Asked without a command's request, or on nothing, the edit is refused.
    EXPECT_EQ(tree.OnBeginLabelEdit(item), 1);
    EXPECT_EQ(tree.OnBeginLabelEdit(0), 1);
}

TEST_F(MyListTreeLabelEditTest, WhileANameIsEditedTheGroupCommandsWait) {
    tree.OnCommand(cmd::AddTopGroup);
    ASSERT_TRUE(tree.IsLabelEditInProgress());
    const TreeItem item = tree.LabelEditItem();
    const QStringList rows = folderRows();
    for (const std::uintptr_t command :
         {cmd::AddTopGroup, cmd::AddSubGroup, cmd::RenameGroup, cmd::DeleteGroup})
        tree.OnCommand(command);
    EXPECT_EQ(folderRows(), rows);
    EXPECT_EQ(tree.LabelEditItem(), item);
    EXPECT_EQ(onlyBox(), u"0 boxes"_s);
    // A second start of the same edit is refused.
    EXPECT_EQ(tree.OnBeginLabelEdit(item), 1);
    ASSERT_TRUE(typeAndEnter(u"새 모임"_s));
    EXPECT_EQ(tree.GetItemText(item), u"새 모임 (0/0)"_s);
}

TEST_F(MyListTreeLabelEditTest, ATreeBuiltAgainDuringTheEditEndsIt) {
    ASSERT_TRUE(tree.SelectItem(group("17")));
    tree.OnCommand(cmd::RenameGroup);
    ASSERT_NE(openEditor(), nullptr);
    ASSERT_TRUE(tree.Rebuild());
    EXPECT_FALSE(tree.IsLabelEditInProgress());
    EXPECT_EQ(tree.LabelEditItem(), TreeItem{0});
    // The keys and commands work again.
    ASSERT_TRUE(tree.SelectItem(group("17")));
    tree.OnCommand(cmd::RenameGroup);
    ASSERT_TRUE(typeAndEnter(u"친구"_s));
    EXPECT_EQ(tree.GetItemText(group("17")), u"친구 (1/2)"_s);
}

// ---- Against the local messenger server ----

namespace {

QByteArray wire(const char* utf8) {
    return platform::Cp949Codec::encode(QString::fromUtf8(utf8));
}

const QByteArrayList kBuddyCommands = {"UserAdd",  "UserDel",  "UserMove",
                                       "GroupAdd", "GroupMod", "GroupDel"};

}  // namespace

class MyListTreeListEditingServerTest : public clienttest::BuddyTreeLoginTest {
protected:
    void SetUp() override {
        platform::setPrompt(&prompt);
        tree.SetGroupDialogs(&dialogs);
        SetUpBuddyLogin(tree.handle());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(logIn(u"kimmj"_s));
        session = server->sessionOfUser(u"kimmj"_s);
        ASSERT_GE(session, 0);
        tree.resize(300, 400);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    void TearDown() override {
        agent.Stop();
        TearDownLocalServer();
        platform::setPrompt(nullptr);
    }

    QByteArrayList buddyPacketsAfter(qsizetype count) {
        (void)QTest::qWaitFor(
            [&] { return server->packetsReceived(session, kBuddyCommands).size() >= count; },
            kWaitMs);
        return server->packetsReceived(session, kBuddyCommands);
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
    void endEdit(Qt::Key key) {
        QLineEdit* line = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (line = visibleEditor(tree)) != nullptr; }, kWaitMs));
        line->setFocus();
        QTest::keyClick(line, key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tree.IsLabelEditInProgress(); }, kWaitMs));
    }

    platform::ScriptedPrompt prompt;
    ChoosingGroupDialogs dialogs;
    CUserConfigurationAgent configuration;
    CMyListTreeCtrl tree{configuration};
    int session = -1;
};

TEST_F(MyListTreeListEditingServerTest, TheServerHearsEveryEditOfTheCommands) {
    // A new group escaped: made and deleted again.
    tree.OnCommand(cmd::AddTopGroup);
    endEdit(Qt::Key_Escape);
    // A new sub-group named.
    ASSERT_TRUE(tree.SelectItem(tree.GetGroupItem(u"M1"_s)));
    tree.OnCommand(cmd::AddSubGroup);
    QLineEdit* line = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (line = visibleEditor(tree)) != nullptr; }, kWaitMs));
    line->setText(u"외부"_s);
    endEdit(Qt::Key_Return);
    // A user moved into it, then deleted from it.
    const TreeItem kanghn = userIn(u"M1"_s, u"kanghn"_s);
    ASSERT_TRUE(kanghn);
    ASSERT_TRUE(tree.SelectItem(kanghn));
    dialogs.chosen = 19;
    prompt.queueAnswer(PromptAnswer::Yes);
    tree.OnCommand(cmd::MoveUser);
    ASSERT_TRUE(tree.SelectItem(userIn(u"19"_s, u"kanghn"_s)));
    prompt.queueAnswer(PromptAnswer::Yes);
    tree.OnCommand(cmd::DeleteUser);
    // The sub-group to the top, then deleted.
    ASSERT_TRUE(tree.SelectItem(tree.GetGroupItem(u"19"_s)));
    prompt.queueAnswer(PromptAnswer::Yes);
    tree.OnCommand(cmd::MoveGroupToTop);
    ASSERT_TRUE(tree.SelectItem(tree.GetGroupItem(u"19"_s)));
    prompt.queueAnswer(PromptAnswer::Yes);
    tree.OnCommand(cmd::DeleteGroup);

    const QByteArrayList expected = {
        wire("GroupAdd\t18\t0\t그룹명 입력\f"),
        "GroupDel\t18\t0\f",
        wire("GroupAdd\t19\tM1\t그룹명 입력\f"),
        wire("GroupMod\t19\tM1\t외부\f"),
        "UserMove\tkanghn\tM1\t19\f",
        "UserDel\tkanghn\t19\f",
        "UserMove\t19\tM1\t0\f",
        "GroupDel\t19\t0\f",
    };
    EXPECT_EQ(buddyPacketsAfter(expected.size()), expected);
    EXPECT_EQ(prompt.pendingAnswers(), 0);
}
