// The receiver rules of a group message: one entry per kind and id, a re-add
// replacing the earlier entry at the end, the directory deciding who is
// added and under which name, the receiver text's marks, removals keeping
// the order, and a long list whose gaps are closed.
#include <functional>

#include <gtest/gtest.h>

#include "client/messages/GroupMessageReceiverList.h"
#include "tests/client/messages/GroupMessageTestSupport.h"

namespace {

using gmsgtest::u;
constexpr std::uint8_t kUser = _tagGroupMessageReceiver::kUser;
constexpr std::uint8_t kDepartment = _tagGroupMessageReceiver::kDepartment;

class GroupMessageReceiverListTest : public gmsgtest::GroupMessageWindowTest {};

struct ReceiverCase {
    const char* what;
    std::function<void(GroupMessageReceiverList&)> steps;
    const char* text;
    int departments;
    int users;
};

void add(GroupMessageReceiverList& list, const char* user, const char* department, int flag) {
    AddGroupMessageReceiver(list, QString::fromUtf8(user), QString::fromUtf8(department),
                            std::uint8_t(flag));
}

TEST_F(GroupMessageReceiverListTest, RulesGiveTheReceiverTextAndCounts) {
    const ReceiverCase cases[] = {
        {"a user and a department with sub-departments in one call: the user first",
         [](auto& l) { add(l, "leesy", "d1", 1); }, "이수영;*개발팀;", 1, 1},
        {"a department alone, then with sub-departments, then a user",
         [](auto& l) {
             add(l, "", "d3", 0);
             add(l, "", "d2", 1);
             add(l, "jungdh", "", 0);
         },
         "-경영지원팀;*서버팀;정다희;", 2, 1},
        {"the same user twice: one entry, moved to the end",
         [](auto& l) {
             add(l, "leesy", "", 0);
             add(l, "jungdh", "", 0);
             add(l, "leesy", "", 0);
         },
         "정다희;이수영;", 0, 2},
        {"a department re-added alone replaces the one with its sub-departments",
         [](auto& l) {
             add(l, "", "d1", 1);
             add(l, "hanmk", "", 0);
             add(l, "", "d1", 0);
         },
         "한민규;-개발팀;", 1, 1},
        {"one id once as a user and once as a department",
         [](auto& l) {
             add(l, "d2", "", 0);
             add(l, "", "d2", 1);
         },
         "서버팀;*서버팀;", 1, 1},
        {"an id the directory does not know is not added",
         [](auto& l) { add(l, "ghost", "nowhere", 1); }, "", 0, 0},
        {"an unknown re-add still removes the earlier entry of its kind and id",
         [](auto& l) {
             l.Add({kUser, QStringLiteral("gone"), u("퇴사자"), 0});
             add(l, "jungdh", "", 0);
             add(l, "gone", "", 0);
         },
         "정다희;", 0, 1},
        {"ids compare exactly",
         [](auto& l) {
             add(l, "leesy", "", 0);
             l.Add({kUser, QStringLiteral("LEESY"), u("이수영"), 0});
         },
         "이수영;이수영;", 0, 2},
        {"removing one keeps the others in their order",
         [](auto& l) {
             add(l, "leesy", "d1", 0);
             add(l, "jungdh", "", 0);
             RemoveGroupMessageReceiver(l, QStringLiteral("leesy"), kUser);
             RemoveGroupMessageReceiver(l, QStringLiteral("d1"), kUser);
         },
         "-개발팀;정다희;", 1, 1},
        {"removing every department leaves the users in their order",
         [](auto& l) {
             add(l, "hanmk", "d1", 1);
             add(l, "leesy", "d3", 0);
             l.RemoveAllOfKind(kDepartment);
         },
         "한민규;이수영;", 0, 2},
    };
    for (const ReceiverCase& c : cases) {
        SCOPED_TRACE(c.what);
        GroupMessageReceiverList list;
        c.steps(list);
        EXPECT_EQ(list.ReceiverText(), u(c.text));
        EXPECT_EQ(list.CountOfKind(kDepartment), c.departments);
        EXPECT_EQ(list.CountOfKind(kUser), c.users);
        EXPECT_EQ(list.Count(), c.departments + c.users);
    }
}

// Names are the first part of the name text; the flag is the department's
// alone.
TEST_F(GroupMessageReceiverListTest, EntriesCarryTheDirectoryNameAndTheFlag) {
    GroupMessageReceiverList list;
    AddGroupMessageReceiver(list, QStringLiteral("seojh"), QStringLiteral("d2"), 1);
    const std::vector<_tagGroupMessageReceiver> expected = {
        {kUser, QStringLiteral("seojh"), u("서지호"), 0},
        {kDepartment, QStringLiteral("d2"), u("서버팀"), 1},
    };
    EXPECT_EQ(list.Entries(), expected);
    EXPECT_TRUE(HasGroupMessageReceiver(list, QStringLiteral("d2"), kDepartment));
    EXPECT_FALSE(HasGroupMessageReceiver(list, QStringLiteral("d2"), kUser));
}

// Many removals and re-adds close the list's gaps: order, lookups and
// counts stay right across it.
TEST_F(GroupMessageReceiverListTest, ALongListKeepsItsOrderAcrossRemovalsAndMoves) {
    GroupMessageReceiverList list;
    QStringList expected;
    for (int index = 0; index < 500; ++index)
        list.Add({kUser, QString::number(index), QStringLiteral("n%1").arg(index), 0});
    for (int index = 0; index < 500; ++index) {
        if (index % 5 == 0)
            list.Add({kUser, QString::number(index), QStringLiteral("m%1").arg(index), 0});
        else if (index % 5 != 1)
            EXPECT_TRUE(list.Remove(QString::number(index), kUser));
    }
    for (int index = 1; index < 500; index += 5)
        expected.append(QStringLiteral("n%1;").arg(index));
    for (int index = 0; index < 500; index += 5)
        expected.append(QStringLiteral("m%1;").arg(index));
    EXPECT_EQ(list.ReceiverText(), expected.join(QString()));
    EXPECT_EQ(list.Count(), 200);
    EXPECT_TRUE(list.Has(QStringLiteral("495"), kUser));
    EXPECT_FALSE(list.Has(QStringLiteral("497"), kUser));
    EXPECT_FALSE(list.Remove(QStringLiteral("497"), kUser));
    list.Add({kDepartment, QStringLiteral("1"), QStringLiteral("dept"), 1});
    EXPECT_EQ(list.Entries().back().name, QStringLiteral("dept"));
    EXPECT_EQ(list.Entries().front().name, QStringLiteral("n1"));
}

// The same few receivers added and removed over and over: the index's
// removed cells never hide an entry nor keep a removed one.
TEST_F(GroupMessageReceiverListTest, AddingAndRemovingAgainAndAgainKeepsLookupsRight) {
    GroupMessageReceiverList list;
    list.Add({kDepartment, QStringLiteral("keep"), QStringLiteral("K"), 0});
    for (int round = 0; round < 3000; ++round) {
        const QString id = QString::number(round % 7);
        list.Add({kUser, id, id, 0});
        if (round % 3 != 0)
            EXPECT_TRUE(list.Remove(id, kUser));
    }
    // Left: the ids whose last round was a multiple of three.
    QStringList left;
    for (int id = 0; id < 7; ++id) {
        int last = 2999;
        while (last % 7 != id)
            --last;
        if (last % 3 == 0)
            left.append(QString::number(id));
        EXPECT_EQ(list.Has(QString::number(id), kUser), last % 3 == 0) << id;
    }
    EXPECT_TRUE(list.Has(QStringLiteral("keep"), kDepartment));
    EXPECT_EQ(list.Count(), int(left.size()) + 1);
    EXPECT_TRUE(list.ReceiverText().startsWith(QStringLiteral("-K;")));
}

}  // namespace
