// The buddy edits a logged-in user sends: recorded as they came, answered
// with nothing, and applied to the user's own my folders, so the next login
// downloads the result. Edits that name what is not there change nothing.

#include <QByteArray>
#include <QByteArrayList>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

const QByteArray kFolderM1 = wire("MyFolder\tM1\t0\t동료\t6\f");
// lee's row in a folder; lee shows presence 1 while logged in.
QByteArray leeIn(const char* folder, char presence = '0') {
    return "MyFolder\tlee\t" + QByteArray(folder) + "\t" + wire("이영희#대리") + "\t" + presence +
           "\f";
}
const QByteArray kEnd = "MyFolderEnd\f";

struct EditCase {
    const char* name;
    QByteArrayList edits;  // what kim sends, in order
    QByteArray myFolders;  // kim's my-folder stream at the next login
};

void PrintTo(const EditCase& value, std::ostream* out) {
    *out << value.name;
}

class MessengerBuddyEditTest : public ServerTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(MessengerBuddyEditTest, IsRecordedUnansweredAndShownAtTheNextLogin) {
    RawClient kim;
    logIn(kim, 0, "kim\tpw1", "10.1.1.1");
    for (const QByteArray& edit : GetParam().edits)
        say(kim, 0, edit);
    expectNothingMore(kim, 0);
    EXPECT_EQ(server_.packetsReceived(
                  0, {"UserAdd", "UserDel", "UserMove", "GroupAdd", "GroupMod", "GroupDel"}),
              GetParam().edits);

    RawClient again;
    QByteArray myFolders;
    logIn(again, 1, "kim\tpw1", "10.1.1.2", &myFolders);
    EXPECT_EQ(myFolders, GetParam().myFolders);
}

const QByteArray kKimName = wire("김철수#과장");

INSTANTIATE_TEST_SUITE_P(
    Edits, MessengerBuddyEditTest,
    ::testing::Values(
        EditCase{"UserAdd",
                 {"UserAdd\tkim\tM1\t" + kKimName + "\f"},
                 kFolderM1 + leeIn("M1") + "MyFolder\tkim\tM1\t" + kKimName + "\t1\f" + kEnd},
        EditCase{"UserDel", {"UserDel\tlee\tM1\f"}, kFolderM1 + kEnd},
        EditCase{"GroupAdd",
                 {wire("GroupAdd\t18\t0\t새 그룹\f")},
                 kFolderM1 + leeIn("M1") + wire("MyFolder\t18\t0\t새 그룹\t6\f") + kEnd},
        EditCase{"UserMoveIntoANewSubGroup",
                 {wire("GroupAdd\t18\tM1\t안쪽\f"), "UserMove\tlee\tM1\t18\f"},
                 kFolderM1 + leeIn("18") + wire("MyFolder\t18\tM1\t안쪽\t6\f") + kEnd},
        EditCase{"UserMoveOfAGroupNamesItsKey",
                 {wire("GroupAdd\t18\t0\t위\f"), "UserMove\tM1\t0\t18\f"},
                 wire("MyFolder\tM1\t18\t동료\t6\f") + leeIn("M1") +
                     wire("MyFolder\t18\t0\t위\t6\f") + kEnd},
        EditCase{"GroupMod",
                 {wire("GroupMod\tM1\t0\t친구들\f")},
                 wire("MyFolder\tM1\t0\t친구들\t6\f") + leeIn("M1") + kEnd},
        EditCase{"GroupDelTakesWhatItHolds",
                 {wire("GroupAdd\t18\tM1\t안쪽\f"), "GroupDel\tM1\t0\f"},
                 kEnd},
        EditCase{"ChildrenFirstAsTheClientDeletes",
                 {wire("GroupAdd\t18\tM1\t안쪽\f"), "UserMove\tlee\tM1\t18\f", "UserDel\tlee\t18\f",
                  "GroupDel\t18\tM1\f", "GroupDel\tM1\t0\f"},
                 kEnd},
        // Edits naming what is not there are recorded and change nothing.
        EditCase{"NothingMatches",
                 {"UserDel\tlee\tM9\f", "UserDel\tkim\tM1\f", wire("GroupMod\tM1\tM9\t다른\f"),
                  "GroupDel\tM9\t0\f", "UserMove\tlee\tM9\tM1\f", "UserMove\tlee\tM1\tM9\f",
                  "UserMove\tM1\t0\tM1\f", "UserAdd\tnobody\tM1\tx\f", "UserAdd\tlee\tM9\tx\f",
                  "UserAdd\tlee\tM1\tx\f", "GroupAdd\tM1\t0\tx\f", "GroupAdd\t19\tM9\tx\f",
                  "GroupMod\tM1\t0\f", "UserAdd\tlee\f"},
                 kFolderM1 + leeIn("M1") + kEnd}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(MessengerBuddyEditTest, EditsChangeOnlyTheSendersFolders) {
    RawClient lee;
    logIn(lee, 0, "lee\tpw2", "10.2.2.2");
    say(lee, 0, "GroupDel\tM1\t0\f");   // lee's own M1
    say(lee, 0, "UserDel\tlee\tM1\f");  // kim's row, not lee's
    RawClient kim;
    QByteArray kimFolders;
    logIn(kim, 1, "kim\tpw1", "10.1.1.1", &kimFolders);
    EXPECT_EQ(kimFolders, kFolderM1 + leeIn("M1", '1') + kEnd);
    RawClient leeAgain;
    QByteArray leeFolders;
    logIn(leeAgain, 2, "lee\tpw2", "10.2.2.3", &leeFolders);
    EXPECT_EQ(leeFolders, kEnd);
}

TEST_F(MessengerBuddyEditTest, WaitsForPacketsOfOneCommandWithinItsBound) {
    RawClient kim;
    logIn(kim, 0, "kim\tpw1", "10.1.1.1");
    ASSERT_TRUE(kim.write("APD\tlee\fCon\fAPD\tlee\fAPD\thid\f"));
    EXPECT_TRUE(server_.waitForPacket(0, "APD", kBoundMs, 3));
    expectNext(kim, "nop\f");
    EXPECT_EQ(server_.apdCount(0, "lee"), 2);
    EXPECT_EQ(server_.apdCount(0, "hid"), 1);
    EXPECT_EQ(server_.apdCount(0, "kim"), 0);
    EXPECT_EQ(server_.packetsReceived(0, {"APD"}),
              (QByteArrayList{"APD\tlee\f", "APD\tlee\f", "APD\thid\f"}));
    // The login answer, which has no end mark, is not a packet.
    EXPECT_EQ(server_.packetsReceived(0).value(0), "Password\t10.1.1.1\f");
    // "APD" is not answered.
    expectNothingMore(kim, 0);
    // A wait that cannot come true ends at its bound, as does one for an
    // unfinished packet or a session that does not exist.
    ASSERT_TRUE(kim.write("APD\tlee"));
    EXPECT_FALSE(server_.waitForPacket(0, "APD", 200, 4));
    EXPECT_FALSE(server_.waitForPacket(7, "APD", 50));
    ASSERT_TRUE(kim.write("\f"));
    EXPECT_TRUE(server_.waitForPacket(0, "APD", kBoundMs, 4));
}

}  // namespace
}  // namespace messengerserver::test
