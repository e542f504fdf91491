// Changes of one user that the server tells the logged-in sessions: a
// nickname a client sets, and the presence, phone state and nickname a test
// pushes; later rows show each of them.

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

class MessengerPushTest : public TwoUserServerTest {
protected:
    void SetUp() override {
        TwoUserServerTest::SetUp();
        logInBoth();
    }

    // The "Organization" row kim's session is answered for an id.
    QByteArray rowOf(const char* id) {
        say(kim_, 0, "UDT\tkim\t" + QByteArray(id) + "\f");
        return kim_.readThrough("\f");
    }
};

TEST_F(MessengerPushTest, ANicknameAClientSetsReachesTheOthers) {
    // The client names itself; the server takes the logged-in id.
    say(lee_, 1, wire("NickName\tlee\t새 별명\f"));
    expectNext(kim_, wire("NickName\tlee\t새 별명\f"));
    expectNothingMore(lee_, 1);
    EXPECT_EQ(rowOf("lee"),
              wire("Organization\tlee\tD2\t10.2.2.2\t1\t이영희#대리\t2\t\t새 별명\f"));
    say(lee_, 1, "NickName\tlee\f");  // too short
    expectNothingMore(kim_, 0);
}

TEST_F(MessengerPushTest, PresenceGoesToEveryoneButTheUser) {
    ASSERT_TRUE(server_.pushPresence("lee", 3));
    expectNext(kim_, "Icon\tlee\t3\f");
    expectNothingMore(lee_, 1);
    // A user without a session shows it too.
    ASSERT_TRUE(server_.pushPresence("hid", 5));
    expectNext(kim_, "Icon\thid\t5\f");
    expectNext(lee_, "Icon\thid\t5\f");
    EXPECT_EQ(rowOf("hid"), wire("Organization\thid\tHIDDEN\t\t5\t숨김\t1\t\t\f"));
    for (int bad : {-1, 6})
        EXPECT_FALSE(server_.pushPresence("lee", bad)) << bad;
    EXPECT_FALSE(server_.pushPresence("nobody", 1));
    expectNothingMore(kim_, 0);
}

TEST_F(MessengerPushTest, PhoneStateGoesToEveryoneAndKeepsTheIconSet) {
    ASSERT_TRUE(server_.pushPhoneStatus("kim", 3));
    expectNext(kim_, "PhoneStatus\tkim\t3\f");
    expectNext(lee_, "PhoneStatus\tkim\t3\f");
    // kim's phone field was "10": phone state 1, first icon set.
    EXPECT_EQ(rowOf("kim"), wire("Organization\tkim\tD1\t10.1.1.1\t1\t김철수#과장\t1\t30\t별명\f"));
    ASSERT_TRUE(server_.pushPhoneStatus("lee", 2));  // no phone field yet
    expectNext(kim_, "PhoneStatus\tlee\t2\f");
    expectNext(lee_, "PhoneStatus\tlee\t2\f");
    EXPECT_EQ(rowOf("lee"), wire("Organization\tlee\tD2\t10.2.2.2\t1\t이영희#대리\t2\t20\t\f"));
    EXPECT_FALSE(server_.pushPhoneStatus("kim", -1));
    EXPECT_FALSE(server_.pushPhoneStatus("nobody", 1));
    expectNothingMore(kim_, 0);
}

TEST_F(MessengerPushTest, ANicknameATestPushesGoesToEveryone) {
    ASSERT_TRUE(server_.pushNickName("hid", QStringLiteral("알림이")));
    expectNext(kim_, wire("NickName\thid\t알림이\f"));
    expectNext(lee_, wire("NickName\thid\t알림이\f"));
    EXPECT_EQ(rowOf("hid"), wire("Organization\thid\tHIDDEN\t\t1\t숨김\t1\t\t알림이\f"));
    EXPECT_FALSE(server_.pushNickName("hid", QStringLiteral("a\tb")));
    EXPECT_FALSE(server_.pushNickName("nobody", QStringLiteral("x")));
    expectNothingMore(lee_, 1);
}

}  // namespace
}  // namespace messengerserver::test
