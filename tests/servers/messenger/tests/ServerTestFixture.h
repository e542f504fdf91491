#pragma once
// A small organisation whose every row a test can write out by hand, a
// server serving it, and helpers that drive raw clients through it.
// One test thread.

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "platform/Cp949Codec.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/servers/messenger/tests/RawClient.h"

namespace messengerserver::test {

inline constexpr char kFixtureOrganisation[] =
    "[departments]\n"
    "D1\t0\t7\t1\t본사\n"
    "D2\tD1\t6\t2\t개발팀\n"
    "[users]\n"
    "kim\tD1\tpw1\t1\t1\t10\t별명\t김철수#과장\n"
    "lee\tD2\tpw2\t0\t2\t\t\t이영희#대리\n"
    "hid\tHIDDEN\tpw3\t1\t1\t\t\t숨김\n"
    "[favourites]\n"
    "kim\tfolder\tF1\t0\t친구\n"
    "kim\tuser\tlee\tF1\n"
    "[myfolders]\n"
    "kim\tfolder\tM1\t0\t동료\n"
    "kim\tuser\tlee\tM1\n"
    "lee\tfolder\tM1\t0\t팀\n"
    "[config]\n"
    "PROXYSERVER:10.0.0.1\n"
    "PROXY_PORT:15100\n";

// Wire bytes of UTF-8 text with its escapes.
inline QByteArray wire(const char* text) {
    return platform::Cp949Codec::encode(QString::fromUtf8(text));
}

inline Organisation fixtureOrganisation() {
    QString error;
    std::optional<Organisation> organisation =
        OrganisationFile::parse(kFixtureOrganisation, &error);
    EXPECT_TRUE(organisation) << error.toStdString();
    return organisation.value_or(Organisation{});
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.listen()); }

    // Connects as the next session and checks the greeting.
    void connect(RawClient& client, int session) {
        ASSERT_TRUE(client.connectTo(server_.port()));
        ASSERT_TRUE(server_.waitForSessions(session + 1, kBoundMs));
    }

    // Sends and waits until the server has acted on every byte so far.
    void say(RawClient& client, int session, const QByteArray& bytes) {
        sent_[session] += bytes.size();
        ASSERT_TRUE(client.write(bytes));
        ASSERT_TRUE(server_.waitForReceivedCount(session, sent_[session], kBoundMs));
    }

    // Nothing came before this point: a marker sent now is the next thing.
    void expectNothingMore(RawClient& client, int session) {
        ASSERT_TRUE(server_.send(session, "MARK\f"));
        expectNext(client, "MARK\f");
    }

    // The dialogue up to the organisation's size: the next thing the
    // session waits for is "OrganizationRequest".
    void startDownload(RawClient& client, int session, const char* answer, const char* address) {
        connect(client, session);
        expectNext(client, "WhoRU?\f");
        say(client, session, answer);
        expectNext(client, "Password\f");
        say(client, session, QByteArray("Password\t") + address + "\f");
        expectNext(client, "Welcome\f");
        say(client, session, "GOR\f");
        EXPECT_TRUE(client.readThrough("\f").startsWith("OrganizationSize\t"));
    }

    // The whole dialogue, reading each answer through its end word, and the
    // user's own "Status" that follows "HaveAGoodTime"; the my-folder,
    // configuration and organisation streams (their rows and end word) go
    // to myFolders, configuration and organisation when asked.
    void logIn(RawClient& client, int session, const char* answer, const char* address,
               QByteArray* myFolders = nullptr, QByteArray* configuration = nullptr,
               QByteArray* organisation = nullptr) {
        startDownload(client, session, answer, address);
        const std::pair<const char*, const char*> streams[] = {
            {"OrganizationRequest\f", "OrganizationEnd\f"},
            {"FavorateRequest\f", "FavorateEnd\f"},
            {"MyFolderRequest\f", "MyFolderEnd\f"},
            {"ConfigRequest\f", "ConfigEnd\f"},
        };
        for (const auto& [request, end] : streams) {
            say(client, session, request);
            const QByteArray stream = client.readThrough(end);
            EXPECT_FALSE(stream.isEmpty()) << request;
            if (myFolders && qstrcmp(end, "MyFolderEnd\f") == 0)
                *myFolders = stream;
            if (configuration && qstrcmp(end, "ConfigEnd\f") == 0)
                *configuration = stream;
            if (organisation && qstrcmp(end, "OrganizationEnd\f") == 0)
                *organisation = stream;
        }
        say(client, session, "Thanks\f");
        expectNext(client, "GOREND\f");
        say(client, session, "GUL\f");
        expectNext(client, "HaveAGoodTime\f");
        EXPECT_TRUE(client.readThrough("\f").startsWith("Status\t"));
        EXPECT_TRUE(server_.isLoggedIn(session));
    }

    MessengerServer server_{fixtureOrganisation()};
    QHash<int, qsizetype> sent_;
};

// kim (session 0, from 10.1.1.1) and lee (session 1, from 10.2.2.2) of the
// fixture organisation.
class TwoUserServerTest : public ServerTest {
protected:
    void logInKimThenLee() {
        logIn(kim_, 0, "kim\tpw1", "10.1.1.1");
        logIn(lee_, 1, "lee\tpw2", "10.2.2.2");
    }
    // Both logged in; kim has read lee's "Connect".
    void logInBoth() {
        logInKimThenLee();
        expectNext(kim_, "Connect\tlee\t10.2.2.2\f");
    }

    RawClient kim_;
    RawClient lee_;
};

}  // namespace messengerserver::test
