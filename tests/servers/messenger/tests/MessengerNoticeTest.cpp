// The server's notices to logged-in sessions: "DualConnection" (by a test,
// or on a second login of the same id when asked), "SYSTEM" notices as a
// test writes them, and the directory changes a test makes, announced with
// "SYSTEM" "Add", "Mod" and "Del" and agreed with by later answers.

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

class MessengerNoticeTest : public TwoUserServerTest {
protected:
    // What kim's session is answered for a request.
    QByteArray answerTo(const QByteArray& request, const QByteArray& end) {
        say(kim_, 0, request);
        return kim_.readThrough(end);
    }
};

TEST_F(MessengerNoticeTest, SendsDualConnectionAndSystemNoticesAsWritten) {
    logInBoth();
    ASSERT_TRUE(server_.sendDualConnection(1));
    expectNext(lee_, "DualConnection\f");
    // A group message arrives as the text the test enciphered.
    ASSERT_TRUE(server_.sendSystem(1, {"GMSG", "A1B2C3=="}));
    expectNext(lee_, "SYSTEM\tGMSG\tA1B2C3==\f");
    ASSERT_TRUE(server_.sendSystem(1, {"SYSTEMALERT",
                                       "공지\x0f"
                                       "0\x0f"
                                       "0",
                                       "http://a/b", "5"}));
    expectNext(lee_, wire("SYSTEM\tSYSTEMALERT\t공지\x0f"
                          "0\x0f"
                          "0\thttp://a/b\t5\f"));
    ASSERT_TRUE(server_.sendSystem(1, {"CountSet", "3", "4"}));
    expectNext(lee_, "SYSTEM\tCountSet\t3\t4\f");
    expectNothingMore(kim_, 0);
    EXPECT_FALSE(server_.sendDualConnection(9));
    EXPECT_FALSE(server_.sendSystem(9, {"CountSet", "1", "2"}));
}

struct DualLoginCase {
    const char* name;
    bool kicks;
    QByteArray olderSessionHears;
};

void PrintTo(const DualLoginCase& value, std::ostream* out) {
    *out << value.name;
}

class MessengerDualLoginTest : public MessengerNoticeTest,
                               public ::testing::WithParamInterface<DualLoginCase> {};

TEST_P(MessengerDualLoginTest, TheOlderSessionHearsOfTheNewLoginWhenAsked) {
    server_.setDualLoginKicks(GetParam().kicks);
    logInBoth();
    RawClient kimAgain;
    logIn(kimAgain, 2, "kim\tpw1", "10.1.1.9");
    expectNext(kim_, GetParam().olderSessionHears + "Connect\tkim\t10.1.1.9\f");
    // Only the same id: lee hears of the login alone.
    expectNext(lee_, "Connect\tkim\t10.1.1.9\f");
    expectNothingMore(kimAgain, 2);
    EXPECT_TRUE(server_.isOpen(0));
}

INSTANTIATE_TEST_SUITE_P(Logins, MessengerDualLoginTest,
                         ::testing::Values(DualLoginCase{"Kicks", true, "DualConnection\f"},
                                           DualLoginCase{"ByDefaultNot", false, ""}),
                         [](const ::testing::TestParamInfo<DualLoginCase>& info) {
                             return info.param.name;
                         });

TEST_F(MessengerNoticeTest, AnAddedUserIsAnnouncedAndServedFromThen) {
    logInBoth();
    const OrganisationUser park{"park", "D2", "pw4", 2, "5", "31", "새내기", "박민수#사원"};
    ASSERT_TRUE(server_.addUser(park));
    const QByteArray added = wire("SYSTEM\tAdd\tpark\tD2\t\t2\t박민수#사원\t5\f");
    expectNext(kim_, added);
    expectNext(lee_, added);
    EXPECT_EQ(answerTo("UDT\tkim\tpark\f", "\f"),
              wire("Organization\tpark\tD2\t\t2\t박민수#사원\t5\t31\t새내기\f"));
    EXPECT_TRUE(answerTo("USR\tD2\tGRP\f", "OrganizationSubEnd\tD2\tGRP\f")
                    .contains("WOrganization\tpark\tD2\t"));
    // The new user may log in.
    RawClient parkClient;
    logIn(parkClient, 2, "park\tpw4", "10.4.4.4");
    EXPECT_TRUE(server_.isLoggedIn(2));
}

TEST_F(MessengerNoticeTest, AnAddedDepartmentIsAnnouncedWithItsState) {
    logInBoth();
    ASSERT_TRUE(server_.addDepartment({"D3", "0", 7, "3", "영업부"}));
    expectNext(kim_, wire("SYSTEM\tAdd\tD3\t0\t\t7\t영업부\t3\f"));
    ASSERT_TRUE(server_.addDepartment({"D4", "D3", 6, "1", "영업1팀"}));
    expectNext(lee_, wire("SYSTEM\tAdd\tD3\t0\t\t7\t영업부\t3\f"));
    expectNext(lee_, wire("SYSTEM\tAdd\tD4\tD3\t\t6\t영업1팀\t1\f"));
    EXPECT_EQ(answerTo("USR\tD3\tGRP\f", "OrganizationSubEnd\tD3\tGRP\f"),
              wire("SYSTEM\tAdd\tD4\tD3\t\t6\t영업1팀\t1\f"
                   "WOrganization\tD4\tD3\t\t6\t영업1팀\t1\t\t\f"
                   "OrganizationSubEnd\tD3\tGRP\f"));
}

TEST_F(MessengerNoticeTest, RefusedChangesAreNotAnnounced) {
    logInBoth();
    QString error;
    EXPECT_FALSE(server_.addUser({"kim", "D2", "x", 1, "1", "", "", "x"}, &error));
    EXPECT_TRUE(error.contains("twice")) << error.toStdString();
    EXPECT_FALSE(server_.addUser({"new", "D9", "x", 1, "1", "", "", "x"}, &error));
    EXPECT_FALSE(server_.addDepartment({"D5", "D9", 6, "1", "x"}, &error));
    EXPECT_FALSE(server_.modifyEntry("nobody", "D1", "x", "1", &error));
    EXPECT_FALSE(server_.modifyEntry("lee", "D9", "x", "1", &error));
    EXPECT_FALSE(server_.modifyEntry("D1", "D2", "x", "1", &error));  // below itself
    EXPECT_TRUE(error.contains("itself")) << error.toStdString();
    EXPECT_FALSE(server_.modifyEntry("lee", "D1", "a\tb", "1", &error));
    EXPECT_FALSE(server_.removeEntry("nobody"));
    expectNothingMore(kim_, 0);
    expectNothingMore(lee_, 1);
}

TEST_F(MessengerNoticeTest, AModifiedUserMovesInLaterAnswers) {
    logInBoth();
    ASSERT_TRUE(server_.modifyEntry("lee", "D1", QStringLiteral("이영희#과장"), "7"));
    const QByteArray modified = wire("SYSTEM\tMod\tlee\tD1\t이영희#과장\t7\f");
    expectNext(kim_, modified);
    expectNext(lee_, modified);
    EXPECT_EQ(answerTo("USR\tD2\tGRP\f", "OrganizationSubEnd\tD2\tGRP\f"),
              "OrganizationSubEnd\tD2\tGRP\f");
    EXPECT_TRUE(answerTo("USR\tD1\tGRP\f", "OrganizationSubEnd\tD1\tGRP\f")
                    .contains(wire("WOrganization\tlee\tD1\t10.2.2.2\t1\t이영희#과장\t7\t")));
    // A department moves and is renamed the same way.
    ASSERT_TRUE(server_.modifyEntry("D2", "0", QStringLiteral("연구소"), "4"));
    expectNext(kim_, wire("SYSTEM\tMod\tD2\t0\t연구소\t4\f"));
    EXPECT_EQ(answerTo("UDT\tkim\tD2\f", "\f"), wire("Organization\tD2\t0\t\t6\t연구소\t4\t\t\f"));
}

TEST_F(MessengerNoticeTest, ARemovedEntryIsGoneWhatItHeldWaitsForItsReturn) {
    logInBoth();
    ASSERT_TRUE(server_.removeEntry("D2"));
    expectNext(kim_, "SYSTEM\tDel\tD2\f");
    expectNext(lee_, "SYSTEM\tDel\tD2\f");
    EXPECT_EQ(answerTo("USR\tD1\tGRP\f", "OrganizationSubEnd\tD1\tGRP\f"),
              "WOrganization" + QByteArray("\tkim\tD1\t10.1.1.1\t1\t") + wire("김철수#과장") +
                  "\t1\t10\t" + wire("별명") + "\fOrganizationSubEnd\tD1\tGRP\f");
    ASSERT_TRUE(server_.addDepartment({"D2", "D1", 6, "2", "개발팀"}));
    EXPECT_EQ(kim_.readThrough("\f"), wire("SYSTEM\tAdd\tD2\tD1\t\t6\t개발팀\t2\f"));
    EXPECT_TRUE(answerTo("USR\tD2\tGRP\f", "OrganizationSubEnd\tD2\tGRP\f")
                    .startsWith("WOrganization\tlee\tD2\t"));

    // A removed user: no entry, no folder rows, and no login.
    ASSERT_TRUE(server_.removeEntry("lee"));
    EXPECT_EQ(kim_.readThrough("\f"), "SYSTEM\tDel\tlee\f");
    EXPECT_EQ(answerTo("UDT\tkim\tlee\fCon\f", "nop\f"), "nop\f");
    RawClient kimAgain;
    QByteArray myFolders;
    logIn(kimAgain, 2, "kim\tpw1", "10.1.1.2", &myFolders);
    EXPECT_EQ(myFolders, wire("MyFolder\tM1\t0\t동료\t6\fMyFolderEnd\f"));
    RawClient leeAgain;
    connect(leeAgain, 3);
    expectNext(leeAgain, "WhoRU?\f");
    say(leeAgain, 3, "lee\tpw2");
    expectNext(leeAgain, "NoUser\f");
}

}  // namespace
}  // namespace messengerserver::test
