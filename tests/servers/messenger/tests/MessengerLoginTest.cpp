// The login dialogue of the messenger server double against a raw client:
// the words and rows in order, byte for byte, and the refusals.

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

using MessengerLoginTest = ServerTest;

TEST_F(MessengerLoginTest, GoodLoginPlaysTheDialogueInOrder) {
    RawClient client;
    connect(client, 0);
    expectNext(client, "WhoRU?\f");

    const QList<std::pair<QByteArray, QByteArray>> steps = {
        {"kim\tpw1", "Password\f"},
        {"Password\t10.1.1.1\f", "Welcome\f"},
        {"GOR\f", "OrganizationSize\t5\f"},
        {"OrganizationRequest\f", wire("Organization\tD1\t0\t\t7\t본사\t1\t\t\f"
                                       "Organization\tD2\tD1\t\t6\t개발팀\t2\t\t\f"
                                       // The user himself: online, from his address.
                                       "Organization\tkim\tD1\t10.1.1.1\t1\t김철수#과장\t1\t10\t별명\f"
                                       "Organization\tlee\tD2\t\t0\t이영희#대리\t2\t\t\f"
                                       "Organization\thid\tHIDDEN\t\t1\t숨김\t1\t\t\f"
                                       "OrganizationEnd\f")},
        {"FavorateRequest\f", wire("Favorate\tF1\t0\t\t6\t친구\t0\f"
                                   "Favorate\tlee\tF1\t\t0\t이영희#대리\t2\f"
                                   "FavorateEnd\f")},
        {"MyFolderRequest\f", wire("MyFolder\tM1\t0\t동료\t6\f"
                                   "MyFolder\tlee\tM1\t이영희#대리\t0\f"
                                   "MyFolderEnd\f")},
        {"ConfigRequest\f", "Config\tPROXYSERVER:10.0.0.1\fConfig\tPROXY_PORT:15100\fConfigEnd\f"},
        {"Thanks\f", "GOREND\f"},
        // The login ends with the user's own name text.
        {"GUL\f", wire("HaveAGoodTime\fStatus\t김철수#과장\f")},
    };
    QByteArray everythingSent;
    for (const auto& [request, answer] : steps) {
        EXPECT_FALSE(server_.isLoggedIn(0));
        say(client, 0, request);
        everythingSent += request;
        EXPECT_EQ(client.read(answer.size()), answer) << request.toStdString();
    }
    expectNothingMore(client, 0);
    EXPECT_TRUE(server_.isLoggedIn(0));
    EXPECT_EQ(server_.userOf(0), "kim");
    EXPECT_EQ(server_.sessionOfUser("kim"), 0);
    EXPECT_EQ(server_.received(0), everythingSent);
}

TEST_F(MessengerLoginTest, ALoggedInUserShowsOnlineWithTheAddressTheClientGave) {
    RawClient kim;
    logIn(kim, 0, "kim\tpw1", "10.1.1.1");
    RawClient lee;
    startDownload(lee, 1, "lee\tpw2", "10.2.2.2");
    say(lee, 1, "OrganizationRequest\f");
    const QByteArray rows = lee.readThrough("OrganizationEnd\f");
    EXPECT_TRUE(
        rows.contains(wire("Organization\tkim\tD1\t10.1.1.1\t1\t김철수#과장\t1\t10\t별명\f")));
    // Offline in the file, lee sees herself online as she logs in.
    EXPECT_TRUE(rows.contains(wire("Organization\tlee\tD2\t10.2.2.2\t1\t")));
}

// Each own download shows the user online, or as his session that is still
// logged in set him; the others see what his sessions set, and offline once
// the last has ended.
TEST_F(MessengerLoginTest, AUserIsOnlineInHisOwnDownloadsAndAsHisSessionsSetHim) {
    const QByteArray kimOnline = wire("Organization\tkim\tD1\t10.1.1.1\t1\t");
    RawClient kim;
    QByteArray rows;
    logIn(kim, 0, "kim\tpw1", "10.1.1.1", nullptr, nullptr, &rows);
    EXPECT_TRUE(rows.contains(kimOnline)) << rows.constData();
    say(kim, 0, "Icon\t3\f");

    RawClient kimElsewhere;
    logIn(kimElsewhere, 1, "kim\tpw1", "10.1.1.2", nullptr, nullptr, &rows);
    EXPECT_TRUE(rows.contains(wire("Organization\tkim\tD1\t10.1.1.1\t3\t"))) << rows.constData();
    // The newer session logged in online, from its own address.
    RawClient lee;
    logIn(lee, 2, "lee\tpw2", "10.2.2.2", nullptr, nullptr, &rows);
    EXPECT_TRUE(rows.contains(wire("Organization\tkim\tD1\t10.1.1.2\t1\t"))) << rows.constData();

    kim.disconnect();
    kimElsewhere.disconnect();
    ASSERT_TRUE(server_.waitForClosed(0, kBoundMs));
    ASSERT_TRUE(server_.waitForClosed(1, kBoundMs));
    RawClient leeAgain;
    logIn(leeAgain, 3, "lee\tpw2", "10.2.2.3", nullptr, nullptr, &rows);
    EXPECT_TRUE(rows.contains(wire("Organization\tkim\tD1\t\t0\t"))) << rows.constData();
    RawClient kimAgain;
    logIn(kimAgain, 4, "kim\tpw1", "10.1.1.1", nullptr, nullptr, &rows);
    EXPECT_TRUE(rows.contains(kimOnline)) << rows.constData();
}

TEST_F(MessengerLoginTest, RequestsOutOfTurnAreIgnored) {
    RawClient client;
    connect(client, 0);
    expectNext(client, "WhoRU?\f");
    say(client, 0, "kim\tpw1");
    expectNext(client, "Password\f");
    say(client, 0, "GOR\f");
    say(client, 0, "Password\t10.1.1.1\f");
    expectNext(client, "Welcome\f");
    say(client, 0, "FavorateRequest\f");
    say(client, 0, "GOR\tx\f");  // the bare word only
    say(client, 0, "GUL\f");
    say(client, 0, "Con\t1\f");
    say(client, 0, "UDT\tkim\tlee\f");
    expectNothingMore(client, 0);
    say(client, 0, "GOR\f");
    expectNext(client, "OrganizationSize\t5\f");
    EXPECT_FALSE(server_.isLoggedIn(0));
}

struct LoginAnswerCase {
    const char* name;
    QByteArray answer;
    QByteArray refusal;
};

void PrintTo(const LoginAnswerCase& value, std::ostream* out) {
    *out << value.name;
}

class MessengerRefusalTest : public ServerTest,
                             public ::testing::WithParamInterface<LoginAnswerCase> {};

TEST_P(MessengerRefusalTest, IsRefusedWithItsWordAndNothingElse) {
    RawClient client;
    connect(client, 0);
    expectNext(client, "WhoRU?\f");
    say(client, 0, GetParam().answer);
    expectNext(client, GetParam().refusal);
    // A refused session goes on listening, and answers nothing.
    say(client, 0, "Password\t10.1.1.1\f");
    say(client, 0, "GOR\f");
    expectNothingMore(client, 0);
    EXPECT_FALSE(server_.isLoggedIn(0));
    EXPECT_TRUE(server_.isOpen(0));
}

INSTANTIATE_TEST_SUITE_P(
    LoginAnswers, MessengerRefusalTest,
    ::testing::Values(LoginAnswerCase{"UnknownUser", "nobody\tpw1", "NoUser\f"},
                      LoginAnswerCase{"IdInAnotherCase", "KIM\tpw1", "NoUser\f"},
                      LoginAnswerCase{"EmptyId", "\tpw1", "NoUser\f"},
                      LoginAnswerCase{"WrongPassword", "kim\tpw2", "NoPassword\f"},
                      LoginAnswerCase{"AnotherUsersPassword", "lee\tpw1", "NoPassword\f"},
                      LoginAnswerCase{"NoTab", "kim", "NoPassword\f"},
                      LoginAnswerCase{"FormFeedAfterThePassword", "kim\tpw1\f", "NoPassword\f"},
                      LoginAnswerCase{"PrefixOnAnotherPort", "GET / HTTP/1.1\r\n\r\nkim\tpw1",
                                      "NoUser\f"}),
    [](const ::testing::TestParamInfo<LoginAnswerCase>& info) { return info.param.name; });

TEST_F(MessengerLoginTest, LoginAnswerMayArriveInPieces) {
    RawClient client;
    connect(client, 0);
    expectNext(client, "WhoRU?\f");
    say(client, 0, "ki");
    say(client, 0, "m\tp");
    say(client, 0, "w1");
    expectNext(client, "Password\f");
    EXPECT_EQ(server_.userOf(0), "kim");
}

TEST_F(MessengerLoginTest, KoreanIdsAndPasswordsTravelInCodePage949) {
    MessengerServer server(
        *OrganisationFile::parse("[departments]\nD1\t0\t7\t1\t본사\n"
                                 "[users]\n홍길동\tD1\t비밀\t0\t1\t\t\t홍길동\n"));
    ASSERT_TRUE(server.listen());
    RawClient client;
    ASSERT_TRUE(client.connectTo(server.port()));
    expectNext(client, "WhoRU?\f");
    ASSERT_TRUE(client.write(wire("홍길동\t비밀")));
    expectNext(client, "Password\f");
    EXPECT_EQ(server.userOf(0), QStringLiteral("홍길동"));
}

TEST(MessengerSampleTest, TheSampleServesAWholeLoginWithItsOwnRows) {
    MessengerServer server(*OrganisationFile::read(SAMPLE_ORGANISATION));
    ASSERT_TRUE(server.listen());
    RawClient client;
    const QByteArray stream =
        logInThroughDownload(client, server.port(), "parkjh\tpark0815", "127.0.0.1");
    EXPECT_TRUE(stream.startsWith("Welcome\fOrganizationSize\t20\f"));
    EXPECT_TRUE(stream.contains(wire("Organization\tD211\tD210\t\t6\t서버파트\t1\t\t\f")));
    // Away in the file, he sees himself online as he logs in.
    EXPECT_TRUE(stream.contains(wire("Organization\tparkjh\tD120\t127.0.0.1\t1\t")));
    EXPECT_TRUE(stream.endsWith(wire("HaveAGoodTime\fStatus\t박지훈#과장:03#재무팀#내선 1201#010-1234-1201\f")));
    EXPECT_TRUE(stream.contains(wire("Config\tPHONELABEL:내선\f")));
    // parkjh keeps no favourites or folders: the streams are their end words alone.
    EXPECT_TRUE(stream.contains("\fFavorateEnd\fMyFolderEnd\f"));
    EXPECT_TRUE(server.waitForLoggedIn("parkjh", kBoundMs));
}

TEST_F(MessengerLoginTest, HttpPrefixIsRequiredWhereExpected) {
    server_.setHttpPrefixExpected(true);
    RawClient withPrefix;
    connect(withPrefix, 0);
    expectNext(withPrefix, "WhoRU?\f");
    say(withPrefix, 0, "GET / HTTP/1.1\r\n");
    say(withPrefix, 0, "\r\nkim\tpw1");
    expectNext(withPrefix, "Password\f");
    EXPECT_EQ(server_.received(0), "GET / HTTP/1.1\r\n\r\nkim\tpw1");

    RawClient withoutPrefix;
    connect(withoutPrefix, 1);
    expectNext(withoutPrefix, "WhoRU?\f");
    say(withoutPrefix, 1, "kim\tpw1");
    expectNext(withoutPrefix, "NoUser\f");
}

}  // namespace
}  // namespace messengerserver::test
