// What a test sets on the messenger server double beside the organisation:
// configuration values of later logins, call events pushed to a session,
// search ends withheld and sent later, and a download left without its
// my-folder end.

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

class MessengerConfigValueTest : public ServerTest {
protected:
    QByteArray configurationOfNextLogin() {
        RawClient client;
        QByteArray configuration;
        logIn(client, session_++, "kim\tpw1", "10.1.1.1", nullptr, &configuration);
        return configuration;
    }
    int session_ = 0;
};

TEST_F(MessengerConfigValueTest, ASetValueReachesTheNextLoginInPlaceOfTheFileLine) {
    EXPECT_EQ(configurationOfNextLogin(),
              "Config\tPROXYSERVER:10.0.0.1\fConfig\tPROXY_PORT:15100\fConfigEnd\f");
    ASSERT_TRUE(server_.setConfigValue("proxyserver", "127.0.0.1"));
    ASSERT_TRUE(server_.setConfigValue("CALLING_URL",
                                       "http://127.0.0.1:1/call?to=<CALLED>&from=<CALLING>"));
    ASSERT_TRUE(server_.setConfigValue("USER_INFO_INDEX", QStringLiteral("이름|2#부서|4")));
    EXPECT_EQ(configurationOfNextLogin(),
              "Config\tproxyserver:127.0.0.1\fConfig\tPROXY_PORT:15100\f"
              "Config\tCALLING_URL:http://127.0.0.1:1/call?to=<CALLED>&from=<CALLING>\f"
              "Config\tUSER_INFO_INDEX:" +
                  wire("이름|2#부서|4") + "\fConfigEnd\f");
}

TEST_F(MessengerConfigValueTest, EveryLineOfTheKeyGoesAndAnEmptyValueStaysAValue) {
    ASSERT_TRUE(server_.setConfigValue("USE_SMS", "Y"));
    ASSERT_TRUE(server_.setConfigValue("Use_Sms", ""));
    server_.removeConfigValue("PROXY_PORT");
    EXPECT_EQ(configurationOfNextLogin(),
              "Config\tPROXYSERVER:10.0.0.1\fConfig\tUse_Sms:\fConfigEnd\f");
    server_.removeConfigValue("use_sms");
    server_.removeConfigValue("PROXYSERVER");
    EXPECT_EQ(configurationOfNextLogin(), "ConfigEnd\f");
}

TEST(MessengerConfigValueRulesTest, ValuesThatCannotGoOnTheWireAreRefused) {
    Organisation organisation = fixtureOrganisation();
    QString error;
    for (const QString& key : {QString(), QStringLiteral("A:B")}) {
        EXPECT_FALSE(organisation.setConfigValue(key, "1", &error)) << key.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    for (const QString& value : {QStringLiteral("a\tb"), QStringLiteral("a\fb"),
                                 QStringLiteral("a\nb"), QStringLiteral("\U0001F600")}) {
        error.clear();
        EXPECT_FALSE(organisation.setConfigValue("HOME", value, &error)) << value.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(organisation.configLines(), QStringList({QStringLiteral("PROXYSERVER:10.0.0.1"),
                                                       QStringLiteral("PROXY_PORT:15100")}));
}

using MessengerCallEventTest = ServerTest;

TEST_F(MessengerCallEventTest, EventsCarryTheCallIdInFieldTwoAndTheirLength) {
    RawClient client;
    logIn(client, 0, "kim\tpw1", "10.1.1.1");
    ASSERT_TRUE(server_.sendCallEvent(0, "DELIVERED", "C-17", {{5, "lee"}, {6, "2"}}));
    expectNext(client, "DELIVERED\t\t\tC-17\t\t\tlee\t2\f");
    ASSERT_TRUE(server_.sendCallEvent(0, "ESTABLISHED", "C-17"));
    expectNext(client, "ESTABLISHED\t\t\tC-17\t\t\f");
    ASSERT_TRUE(server_.sendCallEvent(0, "CLEARED", "C 18", {{0, "5001"}}));
    expectNext(client, "CLEARED\t5001\t\tC 18\t\f");
}

TEST_F(MessengerCallEventTest, WrongEventsAreRefusedAndSendNothing) {
    RawClient client;
    logIn(client, 0, "kim\tpw1", "10.1.1.1");
    EXPECT_FALSE(server_.sendCallEvent(0, "RINGING", "C1"));
    EXPECT_FALSE(server_.sendCallEvent(0, "CLEARED", "C1", {{4, "x"}}));
    EXPECT_FALSE(server_.sendCallEvent(0, "CLEARED", "C1", {{2, "x"}}));
    EXPECT_FALSE(server_.sendCallEvent(0, "CLEARED", "C1", {{-1, "x"}}));
    EXPECT_FALSE(server_.sendCallEvent(1, "CLEARED", "C1"));
    expectNothingMore(client, 0);
}

using MessengerSearchEndTest = ServerTest;

TEST_F(MessengerSearchEndTest, AWithheldEndComesWhenTheTestSendsIt) {
    RawClient client;
    logIn(client, 0, "kim\tpw1", "10.1.1.1");
    server_.setSearchEndWithheld(true, 0);
    say(client, 0, "USEARCH\t0\t" + wire("영희") + "\t555\f");
    EXPECT_TRUE(client.readThrough("\f").startsWith("SOrganization\tlee\t"));
    say(client, 0, "USEARCH\t1\t" + wire("없는") + "\t556\f");
    expectNothingMore(client, 0);

    ASSERT_TRUE(server_.sendSearchEnd(0));
    expectNext(client, "OrganizationSearchEnd\t555\f");
    ASSERT_TRUE(server_.sendSearchEnd(0));
    expectNext(client, "OrganizationSearchEnd\t556\f");
    EXPECT_FALSE(server_.sendSearchEnd(0));
    EXPECT_FALSE(server_.sendSearchEnd(1));

    server_.setSearchEndWithheld(false, 0);
    say(client, 0, "USEARCH\t1\t" + wire("없는") + "\t557\f");
    expectNext(client, "OrganizationSearchEnd\t557\f");
}

TEST_F(MessengerSearchEndTest, WithheldForAllSessionsHoldsLaterOnesToo) {
    server_.setSearchEndWithheld(true);
    RawClient client;
    logIn(client, 0, "kim\tpw1", "10.1.1.1");
    say(client, 0, "USEARCH\t1\t" + wire("없는") + "\t9\f");
    expectNothingMore(client, 0);
    ASSERT_TRUE(server_.sendSearchEnd(0));
    expectNext(client, "OrganizationSearchEnd\t9\f");
}

using MessengerMyFolderEndTest = ServerTest;

TEST_F(MessengerMyFolderEndTest, AWithheldEndLeavesTheDownloadAfterTheRows) {
    server_.setMyFolderEndWithheld(true);
    RawClient client;
    startDownload(client, 0, "kim\tpw1", "10.1.1.1");
    say(client, 0, "OrganizationRequest\f");
    EXPECT_FALSE(client.readThrough("OrganizationEnd\f").isEmpty());
    say(client, 0, "FavorateRequest\f");
    EXPECT_FALSE(client.readThrough("FavorateEnd\f").isEmpty());
    say(client, 0, "MyFolderRequest\f");
    expectNext(client, wire("MyFolder\tM1\t0\t동료\t6\fMyFolder\tlee\tM1\t이영희#대리\t0\f"));
    expectNothingMore(client, 0);
    EXPECT_FALSE(server_.isLoggedIn(0));
}

}  // namespace
}  // namespace messengerserver::test
