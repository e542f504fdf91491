// Presence between logged-in raw clients: "Connect" when a user has logged
// in, "Icon" relayed to the others, "Icon" 0 when a user's last session ends.

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

class MessengerPresenceTest : public TwoUserServerTest {
protected:
    void SetUp() override {
        TwoUserServerTest::SetUp();
        logInKimThenLee();
    }
};

TEST_F(MessengerPresenceTest, OthersHearOfALoginWithTheAddress) {
    expectNext(kim_, "Connect\tlee\t10.2.2.2\f");
    expectNothingMore(lee_, 1);
}

TEST_F(MessengerPresenceTest, IconGoesToTheOthersOnly) {
    expectNext(kim_, "Connect\tlee\t10.2.2.2\f");
    say(kim_, 0, "Icon\t3\f");
    expectNext(lee_, "Icon\tkim\t3\f");
    expectNothingMore(kim_, 0);
    expectNothingMore(lee_, 1);
    // Later downloads and fetches show the new presence.
    say(lee_, 1, "UDT\tlee\tkim\f");
    EXPECT_TRUE(lee_.readThrough("\f").startsWith("Organization\tkim\tD1\t10.1.1.1\t3\t"));
}

TEST_F(MessengerPresenceTest, PresenceOutsideZeroToFiveIsNotRelayed) {
    expectNext(kim_, "Connect\tlee\t10.2.2.2\f");
    for (const char* icon : {"Icon\t6\f", "Icon\t\f", "Icon\t12\f", "Icon\f", "Icon\t-1\f"})
        say(kim_, 0, icon);
    expectNothingMore(lee_, 1);
}

TEST_F(MessengerPresenceTest, SessionsStillLoggingInHearNothing) {
    expectNext(kim_, "Connect\tlee\t10.2.2.2\f");
    RawClient hid;
    connect(hid, 2);
    expectNext(hid, "WhoRU?\f");
    say(hid, 2, "hid\tpw3");
    expectNext(hid, "Password\f");
    say(kim_, 0, "Icon\t2\f");
    expectNext(lee_, "Icon\tkim\t2\f");
    expectNothingMore(hid, 2);
}

TEST_F(MessengerPresenceTest, TheLastSessionEndingTakesTheUserOffline) {
    expectNext(kim_, "Connect\tlee\t10.2.2.2\f");
    RawClient secondLee;
    logIn(secondLee, 2, "lee\tpw2", "10.3.3.3");
    expectNext(kim_, "Connect\tlee\t10.3.3.3\f");
    expectNext(lee_, "Connect\tlee\t10.3.3.3\f");

    secondLee.disconnect();
    ASSERT_TRUE(server_.waitForClosed(2, kBoundMs));
    expectNothingMore(kim_, 0);  // lee still has a session

    lee_.disconnect();
    ASSERT_TRUE(server_.waitForClosed(1, kBoundMs));
    expectNext(kim_, "Icon\tlee\t0\f");
    say(kim_, 0, "UDT\tkim\tlee\f");
    EXPECT_TRUE(kim_.readThrough("\f").startsWith("Organization\tlee\tD2\t\t0\t"));
    EXPECT_EQ(server_.sessionOfUser("lee"), -1);
}

}  // namespace
}  // namespace messengerserver::test
