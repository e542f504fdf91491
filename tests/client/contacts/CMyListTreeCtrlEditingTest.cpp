#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CMyListTreeCtrl.h"
#include "core/CDBEmulator.h"
#include "core/CUserConfigurationAgent.h"
#include "platform/Cp949Codec.h"
#include "tests/client/contacts/BuddyTreeFixture.h"
#include "tests/client/contacts/BuddyTreeLoginTest.h"

using buddytest::addFolder;
using buddytest::dumpTree;
using buddytest::joined;
using buddytest::lines;

namespace {

QStringList topLevelLabels(CMyListTreeCtrl& tree) {
    QStringList labels;
    for (auto item = tree.GetChildItem(kTreeRoot); item; item = tree.GetNextSiblingItem(item))
        labels.append(tree.GetItemText(item));
    return labels;
}

}  // namespace

// ---- Against the directory alone ----

class CMyListTreeCtrlEditingTest : public buddytest::BuddyTreeFixture {};

TEST_F(CMyListTreeCtrlEditingTest, ANewGroupTakesTheKeyAfterTheHighestLoadedOne) {
    const struct {
        const char* name;
        bool withKey17;
        const char* expected;
    } cases[] = {
        {"a loaded key 17", true, "18"},
        {"no loaded key above 1", false, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The highest key lives as long as the tree.
        CMyListTreeCtrl tree{configuration};
        CDBEmulator& directory = CDBEmulator::Instance();
        if (!c.withKey17) {
            for (const char* id : {"y", "x", "h", "ghost"})
                directory.RemoveMyFolderEntry(QString::fromLatin1(id), QStringLiteral("17"));
            directory.RemoveMyFolderEntry(QStringLiteral("17"), QStringLiteral("0"));
        }
        ASSERT_TRUE(tree.Rebuild());
        const auto item = tree.AddTopGroup(QStringLiteral("새 그룹"));
        ASSERT_TRUE(item);
        EXPECT_EQ(tree.GetItemText(item), QStringLiteral("새 그룹 (0/0)"));
        EXPECT_EQ(tree.GetGroupItem(QString::fromLatin1(c.expected)), item);
        EXPECT_EQ(tree.GetSelectedItem(), item);
        std::vector<_tagTreeData> rows;
        directory.GetMyFolderItems(QStringLiteral("0"), rows);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().strID, QString::fromLatin1(c.expected));
        EXPECT_EQ(rows.back().strName, QStringLiteral("새 그룹"));
        EXPECT_EQ(rows.back().nState, 6);
        // A sub-group takes the next key and names its parent's.
        const auto sub = tree.AddSubGroup(QString::fromLatin1(c.expected), QStringLiteral("하위"));
        ASSERT_TRUE(sub);
        EXPECT_EQ(tree.GetParentItem(sub), item);
        EXPECT_TRUE(directory.HasMyFolderEntries(QString::fromLatin1(c.expected)));
        EXPECT_FALSE(tree.AddSubGroup(QStringLiteral("no such key"), QStringLiteral("하위")));
        EXPECT_FALSE(tree.AddTopGroup(QString()));
    }
}

TEST_F(CMyListTreeCtrlEditingTest, AnAddedUserTakesHisPlaceByTheDirectorysSortOrder) {
    ASSERT_TRUE(tree.Rebuild());
    // w (order 40, in no list yet) among a, b and c (10, 20 and 60).
    ASSERT_TRUE(tree.AddUsersToGroup(QStringLiteral("1"), QStringLiteral("w")));
    EXPECT_EQ(dumpTree(tree).mid(0, 5),
              lines({"내부서 (2/4)", "  a@1", "  b@0", "  w@1", "  c@0"}));
    EXPECT_TRUE(tree.IsItemExpanded(tree.GetGroupItem(QStringLiteral("1"))));
    EXPECT_EQ(tree.GetSelectedUserId(), QStringLiteral("w"));
    EXPECT_TRUE(CDBEmulator::Instance().IsInMyFolder(QStringLiteral("1"), QStringLiteral("w")));
    // Once is enough; unknown users and groups are refused.
    EXPECT_FALSE(tree.AddUsersToGroup(QStringLiteral("1"), QStringLiteral("w")));
    EXPECT_FALSE(tree.AddUsersToGroup(QStringLiteral("1"), QStringLiteral("nobody")));
    EXPECT_FALSE(tree.AddUsersToGroup(QStringLiteral("nothing"), QStringLiteral("y")));
}

TEST_F(CMyListTreeCtrlEditingTest, ANewGroupStaysAfterTheGroupsBesideIt) {
    // A group whose name gives it an order above zero.
    addFolder(QStringLiteral("M9"), QStringLiteral("0"), QStringLiteral("30 기획"));
    ASSERT_TRUE(tree.Rebuild());
    ASSERT_TRUE(tree.AddTopGroup(QStringLiteral("새 그룹")));
    EXPECT_EQ(topLevelLabels(tree), lines({"내부서 (1/3)", "자주 연락 (2/2)", "동료 (1/2)",
                                           "프로젝트 (0/0)", "30 기획 (0/0)", "새 그룹 (0/0)"}));
}

TEST_F(CMyListTreeCtrlEditingTest, AnOfflineUserAddedWhileFilteringGetsARowButNoItem) {
    ASSERT_TRUE(tree.Rebuild());
    tree.SetGroupFilter(1);
    ASSERT_TRUE(tree.AddUsersToGroup(QStringLiteral("17"), QStringLiteral("c")));
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetGroupItem(QStringLiteral("17")));
    EXPECT_TRUE(CDBEmulator::Instance().IsInMyFolder(QStringLiteral("17"), QStringLiteral("c")));
    EXPECT_TRUE(dumpTree(tree).filter(QStringLiteral("c@")).isEmpty());
    // The filter asks the directory whether the user is in the group.
    EXPECT_TRUE(tree.IsUserInGroup(QStringLiteral("17"), QStringLiteral("c")));
    EXPECT_FALSE(tree.AddUsersToGroup(QStringLiteral("17"), QStringLiteral("c")));
    // Online, he joins the group he was added to.
    changePresence(QStringLiteral("c"), 1);
    EXPECT_EQ(dumpTree(tree).filter(QStringLiteral("c@")).size(), 2);
}

TEST_F(CMyListTreeCtrlEditingTest, RemovingMovingRenamingAndDeletingChangeTheRows) {
    CDBEmulator& directory = CDBEmulator::Instance();
    ASSERT_TRUE(tree.Rebuild());
    const auto groupOf = [&](const char* key) {
        return tree.GetGroupItem(QString::fromLatin1(key));
    };
    const auto userIn = [&](const char* key, const char* id) -> TreeItem {
        for (auto item = tree.GetChildItem(groupOf(key)); item;
             item = tree.GetNextSiblingItem(item)) {
            const _tagTreeData* record = tree.GetItemData(item);
            if (tree.IsUserItem(item) && record && record->strID == QString::fromLatin1(id))
                return item;
        }
        return 0;
    };

    ASSERT_TRUE(tree.MoveUserToGroup(userIn("17", "y"), groupOf("M3")));
    EXPECT_TRUE(directory.IsInMyFolder(QStringLiteral("M3"), QStringLiteral("y")));
    EXPECT_FALSE(directory.IsInMyFolder(QStringLiteral("17"), QStringLiteral("y")));
    EXPECT_EQ(tree.GetItemText(groupOf("17")), QStringLiteral("동료 (1/1)"));
    EXPECT_EQ(tree.GetItemText(groupOf("M3")), QStringLiteral("이전 (1/3)"));
    EXPECT_EQ(tree.GetSelectedItem(), userIn("M3", "y"));

    ASSERT_TRUE(tree.RemoveUserFromGroup(userIn("17", "x")));
    EXPECT_FALSE(directory.IsInMyFolder(QStringLiteral("17"), QStringLiteral("x")));
    EXPECT_EQ(tree.GetItemText(groupOf("17")), QStringLiteral("동료 (0/0)"));
    // Users of the top level, groups as users and the root are refused.
    EXPECT_FALSE(tree.RemoveUserFromGroup(groupOf("17")));
    EXPECT_FALSE(tree.MoveUserToGroup(userIn("M3", "y"), userIn("M3", "x")));
    EXPECT_FALSE(tree.MoveUserToGroup(groupOf("M3"), groupOf("17")));
    EXPECT_TRUE(groupOf("M3"));

    ASSERT_TRUE(tree.CommitGroupRename(groupOf("M3"), QStringLiteral("새 이름")));
    std::vector<_tagTreeData> rows;
    directory.GetMyFolderItems(QStringLiteral("M2"), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().strName, QStringLiteral("새 이름"));
    bool renamed = false;
    for (const _tagTreeData* record : tree.CopyGroupRecords())
        renamed = renamed || (record->strID == u"M3" && record->strName == u"새 이름");
    EXPECT_TRUE(renamed);

    ASSERT_TRUE(tree.DeleteGroup(groupOf("M2")));
    EXPECT_FALSE(groupOf("M2"));
    EXPECT_FALSE(groupOf("M3"));
    EXPECT_FALSE(directory.HasMyFolderEntries(QStringLiteral("M2")));
    EXPECT_FALSE(directory.HasMyFolderEntries(QStringLiteral("M3")));
    QStringList keys;
    for (const _tagTreeData* record : tree.CopyGroupRecords())
        keys.append(record->strID);
    EXPECT_EQ(keys, (QStringList{"1", "17", "F1"}));
    // x keeps his favourite; b his own department.
    EXPECT_EQ(dumpTree(tree).filter(QStringLiteral("x@")).size(), 1);
    EXPECT_EQ(dumpTree(tree).filter(QStringLiteral("b@")).size(), 1);
}

TEST_F(CMyListTreeCtrlEditingTest, AMovedGroupIsBuiltAgainUnderItsNewParent) {
    CDBEmulator& directory = CDBEmulator::Instance();
    ASSERT_TRUE(tree.Rebuild());
    tree.MoveGroup(tree.GetGroupItem(QStringLiteral("M3")), kTreeRoot);
    EXPECT_EQ(topLevelLabels(tree), lines({"내부서 (1/3)", "자주 연락 (2/2)", "동료 (1/2)",
                                           "프로젝트 (0/0)", "이전 (1/2)"}));
    std::vector<_tagTreeData> rows;
    directory.GetMyFolderItems(QStringLiteral("M2"), rows);
    EXPECT_TRUE(rows.empty());

    // Back into a group, and never into itself.
    tree.MoveGroup(tree.GetGroupItem(QStringLiteral("M3")),
                   tree.GetGroupItem(QStringLiteral("17")));
    tree.MoveGroup(tree.GetGroupItem(QStringLiteral("17")),
                   tree.GetGroupItem(QStringLiteral("M3")));
    EXPECT_EQ(joined(dumpTree(tree).mid(7)), joined(lines({
                                                 "동료 (1/2)",
                                                 "  y@0",
                                                 "  x@1",
                                                 "  이전 (1/2)",
                                                 "    b@0",
                                                 "    x@1",
                                                 "프로젝트 (0/0)",
                                             })));
}

TEST_F(CMyListTreeCtrlEditingTest, AGroupMovedWhileFilteringKeepsOneRecordPerGroup) {
    ASSERT_TRUE(tree.Rebuild());
    tree.SetGroupFilter(1);
    tree.MoveGroup(tree.GetGroupItem(QStringLiteral("M2")),
                   tree.GetGroupItem(QStringLiteral("17")));
    QStringList keys;
    for (const _tagTreeData* record : tree.CopyGroupRecords())
        keys.append(record->strID);
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"1", "17", "F1", "M2", "M3"}));
    EXPECT_EQ(tree.GetParentItem(tree.GetGroupItem(QStringLiteral("M3"))),
              tree.GetGroupItem(QStringLiteral("M2")));
    EXPECT_EQ(tree.GetParentItem(tree.GetGroupItem(QStringLiteral("M2"))),
              tree.GetGroupItem(QStringLiteral("17")));
}

// ---- Against the local messenger server ----

namespace {

QByteArray wire(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

QByteArray wire(const char* utf8) {
    return wire(QString::fromUtf8(utf8));
}

const QByteArrayList kBuddyCommands = {"UserAdd",  "UserDel",  "UserMove",
                                       "GroupAdd", "GroupMod", "GroupDel"};

}  // namespace

class CMyListTreeCtrlServerTest : public clienttest::BuddyTreeLoginTest {
protected:
    void SetUp() override {
        SetUpBuddyLogin(tree.handle());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(logIn(QStringLiteral("kimmj")));
        session = server->sessionOfUser(QStringLiteral("kimmj"));
        ASSERT_GE(session, 0);
    }
    void TearDown() override {
        agent.Stop();
        TearDownLocalServer();
    }

    // Waits for the packets of the commands to reach the server; they are
    // sent in order on one connection, so the last one closes the wait.
    QByteArrayList buddyPacketsAfter(int count) {
        (void)QTest::qWaitFor(
            [&] { return server->packetsReceived(session, kBuddyCommands).size() >= count; },
            kWaitMs);
        return server->packetsReceived(session, kBuddyCommands);
    }
    // Everything up to a packet for the user is in once its "APD" is.
    bool apdArrived(const QString& userId, int count) {
        return QTest::qWaitFor([&] { return server->apdCount(session, userId) >= count; }, kWaitMs);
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

    CUserConfigurationAgent configuration;
    CMyListTreeCtrl tree{configuration};
    int session = -1;
};

TEST_F(CMyListTreeCtrlServerTest, TheLoginBuildsTheTreeThatIsShown) {
    const QStringList shown = dumpTree(tree);
    EXPECT_EQ(topLevelLabels(tree), lines({"내부서 (1/2)", "자주 연락 (2/2)", "결재 라인 (1/1)",
                                           "동료 (2/3)", "프로젝트 (0/0)", "협력사 (1/1)"}))
        << joined(shown).toStdString();
    // kanghn sits in two own groups and among the favourites.
    EXPECT_EQ(shown.filter(QStringLiteral("kanghn@")).size(), 3) << joined(shown).toStdString();
    EXPECT_TRUE(shown.filter(QStringLiteral("notice@")).isEmpty());
    EXPECT_TRUE(shown.filter(QStringLiteral("kimmj@")).isEmpty());

    for (const char* key : {"1", "F1", "M1", "M2", "M3"})
        tree.Expand(tree.GetGroupItem(QString::fromLatin1(key)), CCustomTreeCtrl::TVE_EXPAND);
    tree.resize(260, 420);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QImage picture = tree.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Kept beside the test program for a look, where the build folder lets us.
    const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
    if (QFileInfo(folder).isWritable()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("buddy-tree.png"))));
    }
    // Rows of text, not an empty page.
    int marked = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            marked += picture.pixelColor(x, y).lightness() < 128;
    }
    EXPECT_GT(marked, 500);
}

TEST_F(CMyListTreeCtrlServerTest, AHeldUsersChangesSendOneApdEachAndOthersNone) {
    // Three items, two records: one "APD" for each change.
    tree.UpdateUserStatus(QStringLiteral("kanghn"), 1, QString());
    ASSERT_TRUE(apdArrived(QStringLiteral("kanghn"), 1));
    tree.SetUserPhoneState(QStringLiteral("kanghn"), 1);
    ASSERT_TRUE(apdArrived(QStringLiteral("kanghn"), 2));
    tree.SetUserNickname(QStringLiteral("kanghn"), QStringLiteral("하늘"));
    ASSERT_TRUE(apdArrived(QStringLiteral("kanghn"), 3));
    // A favourite only, and a user the tree does not hold.
    tree.UpdateUserStatus(QStringLiteral("parkjh"), 1, QString());
    tree.UpdateUserStatus(QStringLiteral("yoonje"), 1, QString());
    tree.SetUserPhoneState(QStringLiteral("yoonje"), 1);
    tree.SetUserNickname(QStringLiteral("yoonje"), QStringLiteral("지은"));
    tree.UpdateUserStatus(QStringLiteral("leesy"), 1, QString());
    ASSERT_TRUE(apdArrived(QStringLiteral("leesy"), 1));
    EXPECT_EQ(server->apdCount(session, QStringLiteral("kanghn")), 3);
    EXPECT_EQ(server->apdCount(session, QStringLiteral("parkjh")), 1);
    EXPECT_EQ(server->apdCount(session, QStringLiteral("yoonje")), 0);
    EXPECT_EQ(server->packetsReceived(session, {"APD"}),
              (QByteArrayList{"APD\tkanghn\f", "APD\tkanghn\f", "APD\tkanghn\f", "APD\tparkjh\f",
                              "APD\tleesy\f"}));
    // Applied to all three items.
    int renamed = 0;
    for (const char* key : {"M1", "M3", "F1"}) {
        const auto item = userIn(QString::fromLatin1(key), QStringLiteral("kanghn"));
        ASSERT_TRUE(item) << key;
        EXPECT_EQ(tree.GetItemImage(item), 1) << key;
        renamed += tree.GetItemData(item)->strNickName == u"하늘";
    }
    EXPECT_EQ(renamed, 3);
}

TEST_F(CMyListTreeCtrlServerTest, GroupEditsSendTheirPacketsInOrderAndTheNextLoginShowsThem) {
    const auto group = tree.AddTopGroup(QStringLiteral("새 그룹"));
    ASSERT_TRUE(group);
    // Known to the server before the user has finished naming it.
    EXPECT_EQ(buddyPacketsAfter(1), QByteArrayList{wire("GroupAdd\t18\t0\t새 그룹\f")});
    ASSERT_TRUE(tree.CommitGroupRename(group, QStringLiteral("거래처")));
    tree.SetItemText(group, QStringLiteral("거래처 (0/0)"));
    ASSERT_TRUE(tree.AddUsersToGroup(QStringLiteral("18"), QStringLiteral("jungdh")));
    ASSERT_TRUE(tree.AddSubGroup(QStringLiteral("18"), QStringLiteral("하위")));
    ASSERT_TRUE(tree.AddUsersToGroup(QStringLiteral("19"), QStringLiteral("hanjw")));
    // Offline while filtering: no item, but the row and the packet.
    tree.SetGroupFilter(1);
    ASSERT_TRUE(tree.AddUsersToGroup(QStringLiteral("19"), QStringLiteral("yoonje")));
    EXPECT_FALSE(userIn(QStringLiteral("19"), QStringLiteral("yoonje")));
    tree.SetGroupFilter(0);
    ASSERT_TRUE(tree.MoveUserToGroup(userIn(QStringLiteral("18"), QStringLiteral("jungdh")),
                                     tree.GetGroupItem(QStringLiteral("M1"))));
    tree.MoveGroup(tree.GetGroupItem(QStringLiteral("19")), kTreeRoot);

    const QString jungdh = QStringLiteral("정도현#팀장#메신저개발팀#내선 2101#010-1234-2101");
    const QString hanjw = QStringLiteral("한지우#선임#클라이언트파트#내선 2121#");
    const QString yoonje = QStringLiteral("윤지은#과장#품질보증팀#내선 2201#010-1234-2201");
    const QByteArrayList expected = {
        wire("GroupAdd\t18\t0\t새 그룹\f"),
        wire("GroupMod\t18\t0\t거래처\f"),
        wire(QStringLiteral("UserAdd\tjungdh\t18\t") + jungdh + u'\f'),
        wire("GroupAdd\t19\t18\t하위\f"),
        wire(QStringLiteral("UserAdd\thanjw\t19\t") + hanjw + u'\f'),
        wire(QStringLiteral("UserAdd\tyoonje\t19\t") + yoonje + u'\f'),
        "UserMove\tjungdh\t18\tM1\f",
        // A group moves with its key in the user's place.
        "UserMove\t19\t18\t0\f",
    };
    EXPECT_EQ(buddyPacketsAfter(expected.size()), expected);

    ASSERT_TRUE(logIn(QStringLiteral("kimmj")));
    session = server->sessionOfUser(QStringLiteral("kimmj"));
    const QStringList shown = dumpTree(tree);
    EXPECT_EQ(topLevelLabels(tree),
              lines({"내부서 (1/2)", "자주 연락 (2/2)", "결재 라인 (1/1)", "동료 (3/4)",
                     "프로젝트 (0/0)", "협력사 (1/1)", "거래처 (0/0)", "하위 (1/2)"}))
        << joined(shown).toStdString();
    EXPECT_TRUE(userIn(QStringLiteral("M1"), QStringLiteral("jungdh")));
    EXPECT_TRUE(userIn(QStringLiteral("19"), QStringLiteral("hanjw")));
    EXPECT_TRUE(userIn(QStringLiteral("19"), QStringLiteral("yoonje")));
}

TEST_F(CMyListTreeCtrlServerTest, DeletingAGroupSendsItsContentsFirst) {
    const auto group = tree.AddTopGroup(QStringLiteral("위"));
    ASSERT_TRUE(group);
    ASSERT_TRUE(tree.AddSubGroup(QStringLiteral("18"), QStringLiteral("아래")));
    ASSERT_TRUE(tree.AddUsersToGroup(QStringLiteral("19"), QStringLiteral("hanjw")));
    ASSERT_TRUE(tree.AddUsersToGroup(QStringLiteral("19"), QStringLiteral("limsa")));
    ASSERT_EQ(buddyPacketsAfter(4).size(), 4);
    ASSERT_TRUE(tree.DeleteGroup(tree.GetGroupItem(QStringLiteral("18"))));
    const QByteArrayList sent = buddyPacketsAfter(8);
    EXPECT_EQ(sent.mid(4), (QByteArrayList{"UserDel\thanjw\t19\f", "UserDel\tlimsa\t19\f",
                                           "GroupDel\t19\t18\f", "GroupDel\t18\t0\f"}));
    EXPECT_FALSE(tree.GetGroupItem(QStringLiteral("18")));

    ASSERT_TRUE(logIn(QStringLiteral("kimmj")));
    EXPECT_FALSE(tree.GetGroupItem(QStringLiteral("18")));
    EXPECT_FALSE(tree.GetGroupItem(QStringLiteral("19")));
    EXPECT_EQ(topLevelLabels(tree).size(), 6);
}
