// The transfer notices the server passes between users: "RequestConnect"
// (a sender on the relay asks its peer to join it) and "RCTN" (an item
// waits on the relay), from a client or from a test.

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

class MessengerTransferNoticeTest : public TwoUserServerTest {};

struct NoticeCase {
    const char* sent;
    const char* passedOn;
};

void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << QByteArray(c.sent).replace('\t', ' ').replace('\f', "").toStdString();
}

class MessengerPassOnTest : public MessengerTransferNoticeTest,
                            public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(MessengerPassOnTest, ReachesThePeerWithTheSendersId) {
    logInBoth();
    say(kim_, 0, GetParam().sent);
    expectNext(lee_, GetParam().passedOn);
    expectNothingMore(kim_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, MessengerPassOnTest,
    ::testing::Values(
        NoticeCase{"RequestConnect\tlee\t4711\t99\f", "RequestConnect\tkim\t4711\t99\f"},
        NoticeCase{"RequestConnect\tlee\t4294967295\f", "RequestConnect\tkim\t4294967295\f"},
        NoticeCase{"RCTN\tkim\tlee\tM\f", "RCTN\tkim\tlee\tM\f"},
        // The sender is the user who logged in, whatever the packet says.
        NoticeCase{"RCTN\tzzz\tlee\tF\f", "RCTN\tkim\tlee\tF\f"}));

TEST_F(MessengerTransferNoticeTest, ANoticeForAUserWhoIsNotLoggedInGoesNowhere) {
    logIn(kim_, 0, "kim\tpw1", "10.0.0.5");
    say(kim_, 0, "RequestConnect\tlee\t1\t2\f");
    say(kim_, 0, "RCTN\tkim\tlee\tM\f");
    expectNothingMore(kim_, 0);
    EXPECT_FALSE(server_.noticeStoredItem("lee", "kim", "M"));
}

TEST_F(MessengerTransferNoticeTest, ShortNoticesAreIgnored) {
    logInBoth();
    say(kim_, 0, "RequestConnect\tlee\f");
    say(kim_, 0, "RCTN\tkim\tlee\f");
    expectNothingMore(lee_, 1);
}

TEST_F(MessengerTransferNoticeTest, ATestCanTellAUserThatAnItemWaits) {
    logInBoth();
    EXPECT_TRUE(server_.noticeStoredItem("lee", "kim", "F"));
    expectNext(lee_, "RCTN\tkim\tlee\tF\f");
}

TEST_F(MessengerTransferNoticeTest, OnlyTheUsersNewestSessionIsTold) {
    logInBoth();
    RawClient leeAgain;
    logIn(leeAgain, 2, "lee\tpw2", "10.0.0.7");
    EXPECT_EQ(kim_.readThrough("\f"), "Connect\tlee\t10.0.0.7\f");
    EXPECT_EQ(lee_.readThrough("\f"), "Connect\tlee\t10.0.0.7\f");
    say(kim_, 0, "RequestConnect\tlee\t8\t9\f");
    expectNext(leeAgain, "RequestConnect\tkim\t8\t9\f");
    expectNothingMore(lee_, 1);
}

}  // namespace
}  // namespace messengerserver::test
