#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/contacts/CMyListTreeCtrl.h"
#include "core/CDBEmulator.h"
#include "core/ClientMessages.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/contacts/BuddyTreeFixture.h"

using buddytest::addFolder;
using buddytest::dumpTree;
using buddytest::joined;
using buddytest::lines;

namespace {

// The fixture's tree with the filter off: x shows three times, the user
// himself nowhere, the hidden and the unknown user and the unnamed group not
// at all; "내부서" leads, the favourite folder follows; users sort by the
// organisation's order in every group.
const QStringList kBuiltTree = lines({
    "내부서 (1/3)",
    "  a@1",
    "  b@0",
    "  c@0",
    "자주 연락 (2/2)",
    "  a@1",
    "  x@1",
    "동료 (1/2)",
    "  y@0",
    "  x@1",
    "프로젝트 (0/0)",
    "  이전 (1/2)",
    "    b@0",
    "    x@1",
});

// The same tree with the filter on: offline users gone, one count each.
const QStringList kFilteredTree = lines({
    "내부서 (1)",
    "  a@1",
    "자주 연락 (2)",
    "  a@1",
    "  x@1",
    "동료 (1)",
    "  x@1",
    "프로젝트 (0)",
    "  이전 (1)",
    "    x@1",
});

}  // namespace

class CMyListTreeCtrlTest : public buddytest::BuddyTreeFixture {};

TEST_F(CMyListTreeCtrlTest, BuildsOwnGroupsTheOwnDepartmentAndFavouritesFromTheDirectory) {
    ASSERT_TRUE(tree.Rebuild());
    EXPECT_EQ(joined(dumpTree(tree)), joined(kBuiltTree));
    EXPECT_TRUE(prompt.requests().isEmpty());

    // Group keys reach their items; the own department is known by its label.
    EXPECT_EQ(tree.GetGroupName(QStringLiteral("17")), QStringLiteral("동료"));
    EXPECT_EQ(tree.GetGroupName(QStringLiteral("M3")), QStringLiteral("이전"));
    EXPECT_EQ(tree.GetGroupName(QStringLiteral("E")), QString());
    EXPECT_TRUE(tree.IsOwnDepartmentGroupKey(QStringLiteral("1")));
    EXPECT_FALSE(tree.IsOwnDepartmentGroupKey(QStringLiteral("17")));
    EXPECT_TRUE(tree.IsInOwnDepartmentGroupKey(QStringLiteral("1")));
    EXPECT_FALSE(tree.IsInOwnDepartmentGroupKey(QStringLiteral("M3")));
    EXPECT_TRUE(tree.IsUserInGroup(QStringLiteral("17"), QStringLiteral("x")));
    EXPECT_FALSE(tree.IsUserInGroup(QStringLiteral("17"), QStringLiteral("a")));
    EXPECT_TRUE(tree.IsFavoriteItem(tree.GetGroupItem(QStringLiteral("F1"))));
    EXPECT_FALSE(tree.IsFavoriteItem(tree.GetGroupItem(QStringLiteral("17"))));

    // One record per group item, in build order.
    QStringList keys;
    for (const _tagTreeData* record : tree.CopyGroupRecords())
        keys.append(record->strID + u'/' + QChar::fromLatin1(record->chKind));
    EXPECT_EQ(keys, (QStringList{"1/M", "17/M", "M2/M", "M3/M", "F1/F"}));
}

TEST_F(CMyListTreeCtrlTest, TheUserHimselfHasARecordInTheOwnDepartmentButNoItem) {
    ASSERT_TRUE(tree.Rebuild());
    // No item shows him, yet his presence is kept: going away and back
    // changes no label and adds no item.
    changePresence(QStringLiteral("me"), 0);
    changePresence(QStringLiteral("me"), 1);
    EXPECT_EQ(joined(dumpTree(tree)), joined(kBuiltTree));
    tree.SetGroupFilter(1);
    EXPECT_EQ(joined(dumpTree(tree)), joined(kFilteredTree));
}

TEST_F(CMyListTreeCtrlTest, OnePresenceChangeReachesEveryItemOfTheUserAndEveryLabel) {
    ASSERT_TRUE(tree.Rebuild());
    changePresence(QStringLiteral("x"), 0);
    EXPECT_EQ(joined(dumpTree(tree)), joined(lines({
                                          "내부서 (1/3)",
                                          "  a@1",
                                          "  b@0",
                                          "  c@0",
                                          "자주 연락 (1/2)",
                                          "  a@1",
                                          "  x@0",
                                          "동료 (0/2)",
                                          "  y@0",
                                          "  x@0",
                                          "프로젝트 (0/0)",
                                          "  이전 (0/2)",
                                          "    b@0",
                                          "    x@0",
                                      })));
    // Between two online states the counts stay.
    changePresence(QStringLiteral("x"), 2);
    changePresence(QStringLiteral("x"), 3);
    QStringList expected = kBuiltTree;
    expected.replaceInStrings(QStringLiteral("x@1"), QStringLiteral("x@3"));
    EXPECT_EQ(joined(dumpTree(tree)), joined(expected));
}

TEST_F(CMyListTreeCtrlTest, ItemsOfOneGroupFollowTheOnlineFirstSortAfterAChange) {
    tree.SetSortMethod(1);
    ASSERT_TRUE(tree.Rebuild());
    changePresence(QStringLiteral("c"), 1);
    const QStringList shown = dumpTree(tree);
    EXPECT_EQ(shown.mid(0, 4), lines({"내부서 (2/3)", "  a@1", "  c@1", "  b@0"}))
        << joined(shown).toStdString();
}

TEST_F(CMyListTreeCtrlTest, IgnoresAnEmptyIdAStateAbove7AndUsersItDoesNotHold) {
    ASSERT_TRUE(tree.Rebuild());
    tree.UpdateUserStatus(QString(), 1, QString());
    tree.UpdateUserStatus(QStringLiteral("x"), 8, QString());
    changePresence(QStringLiteral("h"), 0);
    tree.SetUserPhoneState(QString(), 1);
    EXPECT_EQ(joined(dumpTree(tree)), joined(kBuiltTree));
}

TEST(CMyListTreeCtrlStripTest, StripCountSuffixKeepsTheNameOfACountedLabelOnly) {
    const struct {
        const char* label;
        const char* name;
    } cases[] = {
        {"동료 (3/10)", "동료"},
        {"동료 (1)", "동료"},
        {"동료(1/2)", "동료"},
        {"동료 \t (1/2)", "동료"},
        {"a (b) (1/2)", "a (b)"},
        {"a (1/2) x)", "a"},
        {"(1/2)", ""},
        {"동료 (abc)", "동료 (abc)"},
        {"동료 ( 1/2)", "동료 ( 1/2)"},
        {"동료 (1/2", "동료 (1/2"},
        {"동료 )(1", "동료 )(1"},
        {"동료 ()", "동료 ()"},
        {"동료", "동료"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CMyListTreeCtrl::StripCountSuffix(QString::fromUtf8(c.label)),
                  QString::fromUtf8(c.name));
    }
}

TEST_F(CMyListTreeCtrlTest, TheFilterTakesOfflineUsersOutOfBothMapsAndBringsThemBack) {
    ASSERT_TRUE(tree.Rebuild());
    tree.SetGroupFilter(1);
    EXPECT_EQ(tree.GetGroupFilter(), 1);
    EXPECT_EQ(joined(dumpTree(tree)), joined(kFilteredTree));
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());

    // Coming online: into every group of the directory that holds the user,
    // and into the own department when the departments agree.
    changePresence(QStringLiteral("b"), 2);
    changePresence(QStringLiteral("y"), 1);
    EXPECT_EQ(joined(dumpTree(tree)), joined(lines({
                                          "내부서 (2)",
                                          "  a@1",
                                          "  b@2",
                                          "자주 연락 (2)",
                                          "  a@1",
                                          "  x@1",
                                          "동료 (2)",
                                          "  y@1",
                                          "  x@1",
                                          "프로젝트 (0)",
                                          "  이전 (2)",
                                          "    b@2",
                                          "    x@1",
                                      })));

    // Going offline takes the user out of both maps.
    changePresence(QStringLiteral("a"), 0);
    const QStringList withoutA = lines({
        "내부서 (1)",
        "  b@2",
        "자주 연락 (1)",
        "  x@1",
        "동료 (2)",
        "  y@1",
        "  x@1",
        "프로젝트 (0)",
        "  이전 (2)",
        "    b@2",
        "    x@1",
    });
    EXPECT_EQ(joined(dumpTree(tree)), joined(withoutA));

    // Back online, a colleague and favourite returns to both places.
    changePresence(QStringLiteral("a"), 1);
    EXPECT_EQ(dumpTree(tree).mid(0, 6),
              lines({"내부서 (2)", "  a@1", "  b@2", "자주 연락 (2)", "  a@1", "  x@1"}));

    // Off again: the whole tree is built from the directory.
    for (const char* id : {"b", "y"})
        CDBEmulator::Instance().SetUserState(QString::fromLatin1(id), 0, QString());
    tree.SetGroupFilter(0);
    EXPECT_EQ(joined(dumpTree(tree)), joined(kBuiltTree));
}

TEST_F(CMyListTreeCtrlTest, WhileFilteringAnyoneGoingOfflineTakesOutEveryOfflineUser) {
    tree.SetGroupFilter(1);
    // A rebuild (as on a directory notice) shows everyone again.
    ASSERT_TRUE(tree.Rebuild());
    ASSERT_EQ(dumpTree(tree).filter(QStringLiteral("@0")).size(), 4);
    // Coming online, a user shown already keeps his one item per group.
    changePresence(QStringLiteral("y"), 1);
    EXPECT_EQ(dumpTree(tree).filter(QStringLiteral("y@")), QStringList{QStringLiteral("  y@1")});
    changePresence(QStringLiteral("x"), 0);
    EXPECT_EQ(joined(dumpTree(tree)), joined(lines({
                                          "내부서 (1)",
                                          "  a@1",
                                          "자주 연락 (1)",
                                          "  a@1",
                                          "동료 (1)",
                                          "  y@1",
                                          "프로젝트 (0)",
                                          "  이전 (0)",
                                      })));
}

TEST_F(CMyListTreeCtrlTest, GroupsKeepTheirExpansionThroughTheUsersConfiguration) {
    ASSERT_TRUE(tree.Rebuild());
    tree.Expand(tree.GetGroupItem(QStringLiteral("17")), CCustomTreeCtrl::TVE_EXPAND);
    tree.Expand(tree.GetGroupItem(QStringLiteral("M2")), CCustomTreeCtrl::TVE_EXPAND);
    tree.Expand(tree.GetGroupItem(QStringLiteral("M3")), CCustomTreeCtrl::TVE_EXPAND);
    tree.SaveGroupExpandStates();
    for (const char* key : {"17", "M2", "M3"})
        EXPECT_EQ(configuration.GetUserValue(QString::fromLatin1(key)), 7) << key;
    for (const char* key : {"1", "F1"})
        EXPECT_EQ(configuration.GetUserValue(QString::fromLatin1(key)), 6) << key;

    // Built again, every group starts closed; the stored states open them.
    configuration.SetUserValue(QStringLiteral("M3"), 6);
    ASSERT_TRUE(tree.Rebuild());
    EXPECT_FALSE(tree.IsItemExpanded(tree.GetGroupItem(QStringLiteral("17"))));
    tree.RestoreGroupExpandStates();
    const auto expanded = [&](const char* key) {
        return tree.IsItemExpanded(tree.GetGroupItem(QString::fromLatin1(key)));
    };
    EXPECT_TRUE(expanded("17"));
    EXPECT_TRUE(expanded("M2"));
    EXPECT_FALSE(expanded("M3"));
    EXPECT_FALSE(expanded("1"));
    EXPECT_FALSE(expanded("F1"));

    // A refresh keeps what the user opened.
    tree.Expand(tree.GetGroupItem(QStringLiteral("1")), CCustomTreeCtrl::TVE_EXPAND);
    tree.SetGroupFilter(1);
    EXPECT_TRUE(expanded("1"));
    EXPECT_TRUE(expanded("17"));
    EXPECT_FALSE(expanded("M3"));
}

TEST_F(CMyListTreeCtrlTest, TheLinksRebuildMessageBuildsRestoresAndAppliesTheStoredFilter) {
    configuration.SetListFilter(true);
    configuration.SetUserValue(QStringLiteral("17"), 7);
    auto& dispatcher = platform::MessageDispatcher::instance();
    EXPECT_EQ(dispatcher.sendMessage(tree.handle(), UM_REBUILD_MY_LIST, 2, 0), 0);
    EXPECT_TRUE(dumpTree(tree).isEmpty());
    EXPECT_EQ(dispatcher.sendMessage(tree.handle(), UM_REBUILD_MY_LIST, 1, 0), 0);
    EXPECT_EQ(tree.GetGroupFilter(), 1);
    EXPECT_EQ(joined(dumpTree(tree)), joined(kFilteredTree));
    EXPECT_TRUE(tree.IsItemExpanded(tree.GetGroupItem(QStringLiteral("17"))));
    EXPECT_FALSE(tree.IsItemExpanded(tree.GetGroupItem(QStringLiteral("M2"))));
}

TEST_F(CMyListTreeCtrlTest, RemoveUserTakesTheItemsOfTheOwnGroupsAndKeepsFavourites) {
    ASSERT_TRUE(tree.Rebuild());
    EXPECT_FALSE(tree.RemoveUser(QStringLiteral("nobody")));
    ASSERT_TRUE(tree.RemoveUser(QStringLiteral("x")));
    const QStringList shown = dumpTree(tree);
    EXPECT_EQ(shown.filter(QStringLiteral("x@")), QStringList{QStringLiteral("  x@1")});
    EXPECT_TRUE(shown.contains(QStringLiteral("동료 (0/1)"))) << joined(shown).toStdString();
    EXPECT_FALSE(CDBEmulator::Instance().IsInMyFolder(QStringLiteral("17"), QStringLiteral("x")));
    EXPECT_FALSE(CDBEmulator::Instance().IsInMyFolder(QStringLiteral("M3"), QStringLiteral("x")));
    // The record stays: later changes reach only the favourite's item.
    changePresence(QStringLiteral("x"), 0);
    EXPECT_EQ(dumpTree(tree).filter(QStringLiteral("x@")), QStringList{QStringLiteral("  x@0")});
}

TEST_F(CMyListTreeCtrlTest, NicknamesAndPhoneStatesReachEveryItemOfTheUser) {
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(1, false);
    ASSERT_TRUE(tree.Rebuild());
    tree.SetUserNickname(QStringLiteral("x"), QStringLiteral("별명"));
    tree.SetUserPhoneState(QStringLiteral("x"), 3);
    int shown = 0;
    const auto visit = [&](auto&& self, TreeItem first) -> void {
        for (auto item = first; item; item = tree.GetNextSiblingItem(item)) {
            const _tagTreeData* record = tree.GetItemData(item);
            if (tree.IsUserItem(item) && record && record->strID == u"x") {
                ++shown;
                EXPECT_EQ(tree.GetItemLabel(item), QStringLiteral("사영 (별명)"));
                EXPECT_EQ(record->nPhoneState, 3);
            }
            self(self, tree.GetChildItem(item));
        }
    };
    visit(visit, tree.GetChildItem(kTreeRoot));
    EXPECT_EQ(shown, 3);

    // A new presentation method reaches every label at once.
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(3, false);
    tree.SendNotifyToAll();
    QStringList labels;
    const auto collect = [&](auto&& self, TreeItem first) -> void {
        for (auto item = first; item; item = tree.GetNextSiblingItem(item)) {
            const _tagTreeData* record = tree.GetItemData(item);
            if (tree.IsUserItem(item) && record && record->strID == u"x")
                labels.append(tree.GetItemLabel(item));
            self(self, tree.GetChildItem(item));
        }
    };
    collect(collect, tree.GetRootItem());
    EXPECT_EQ(labels, (QStringList{"별명", "별명", "별명"}));
    CQuarrowMessengerApp::Instance().SetUserPresentationMethod(0, false);
}

TEST_F(CMyListTreeCtrlTest, FolderRowsThatFormALoopEndTheBuild) {
    // "이전" holds a row that names "프로젝트" again.
    addFolder(QStringLiteral("M2"), QStringLiteral("M3"), QStringLiteral("프로젝트"));
    ASSERT_TRUE(tree.Rebuild());
    const QStringList shown = dumpTree(tree);
    EXPECT_EQ(shown.filter(QStringLiteral("프로젝트")).size(), 2) << joined(shown).toStdString();
}
