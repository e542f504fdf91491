// Users the server plays: logged in without a connection, answering each
// chat message of a real user (after pulling a message in pieces), sending
// their join packets before their first answer, inviting another played
// user into a chat and leaving it as a client would.

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "tests/servers/messenger/ChatCipher.h"
#include "tests/servers/messenger/PlayedUsers.h"
#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

constexpr char kKey[] = "17kim";

// One chat packet as kim's client reads it: the sender, the deciphered
// header and body, the key.
struct ChatPacket {
    QByteArray command;
    QString from;
    QString header;
    QString body;
    QString key;
};

class MessengerPlayedUserTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        logIn(kim_, 0, "kim\tpw1", "10.1.1.1");
        ASSERT_TRUE(server_.playUser(QStringLiteral("lee")));
        expectNext(kim_, "Connect\tlee\t127.0.0.1\f");
        ASSERT_TRUE(server_.playUser(QStringLiteral("hid"), QStringLiteral("10.9.9.9")));
        expectNext(kim_, "Connect\thid\t10.9.9.9\f");
    }

    // kim's client sends a chat packet to the user.
    void whisper(const char* to, const QString& header, const QString& body,
                 const char* key = kKey) {
        say(kim_, 0,
            QByteArray("Whisper\t") + to + '\t' + cipher_.encipher(header) + '\t' +
                cipher_.encipher(body) + '\t' + key + '\f');
    }

    ChatPacket next() {
        const QByteArray packet = kim_.readThrough("\f").chopped(1);
        const QByteArrayList fields = packet.split('\t');
        ChatPacket read{fields.value(0), QString::fromLatin1(fields.value(1))};
        if (read.command == "Whisper" && fields.size() == 5) {
            read.header = cipher_.decipher(fields[2]).value_or(QStringLiteral("?"));
            read.body = cipher_.decipher(fields[3]).value_or(QStringLiteral("?"));
            read.key = QString::fromLatin1(fields[4]);
        } else {
            read.body = platform::Cp949Codec::decode(fields.value(2));
            read.key = QString::fromLatin1(fields.value(fields.size() - 1));
        }
        return read;
    }

    void expectJoin(const char* from, const char* participants) {
        const ChatPacket join = next();
        EXPECT_EQ(join.command, "WhisperJoin");
        EXPECT_EQ(join.from, QLatin1String(from));
        EXPECT_EQ(join.body, QLatin1String(participants));
        EXPECT_EQ(join.key, QLatin1String(kKey));
    }

    void expectAnswer(const char* from) {
        const ChatPacket answer = next();
        EXPECT_EQ(answer.command, "Whisper");
        EXPECT_EQ(answer.from, QLatin1String(from));
        EXPECT_EQ(answer.header, PlayedUsers::defaultFontDescriptor());
        EXPECT_EQ(answer.body, QString::fromUtf8(PlayedUsers::kDefaultReply));
        EXPECT_EQ(answer.key, QLatin1String(kKey));
    }

    void expectPieceRequest(const char* header, const char* index) {
        const ChatPacket request = next();
        EXPECT_EQ(request.command, "Whisper");
        EXPECT_EQ(request.from, u"lee");
        EXPECT_EQ(request.header, QLatin1String(header));
        EXPECT_EQ(request.body, QLatin1String(index));
    }

    // lee has answered once in kim's chat, so its join packets are out.
    void openChatWithLee() {
        whisper("lee", PlayedUsers::defaultFontDescriptor(), QStringLiteral("안녕"));
        expectJoin("lee", "lee");
        expectAnswer("lee");
    }

    ChatCipher cipher_;
    RawClient kim_;
};

TEST_F(MessengerPlayedUserTest, PlayedUsersShowOnlineAndOnlyUsersOfTheOrganisationArePlayed) {
    QString error;
    EXPECT_FALSE(server_.playUser(QStringLiteral("nobody"), QStringLiteral("1.1.1.1"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(server_.playUser(QStringLiteral("lee")));
    say(kim_, 0, "UDT\tkim\tlee\f");
    EXPECT_EQ(kim_.readThrough("\f"),
              "Organization\tlee\tD2\t127.0.0.1\t1\t" + wire("이영희#대리") + "\t2\t\t\f");
    expectNothingMore(kim_, 0);
}

TEST_F(MessengerPlayedUserTest, AnswersEachPlainMessageAndJoinsBeforeTheFirstAnswerOnly) {
    openChatWithLee();
    whisper("lee", PlayedUsers::defaultFontDescriptor(), QStringLiteral("두 번째"));
    expectAnswer("lee");
    expectNothingMore(kim_, 0);
    EXPECT_EQ(server_.playedAnswers(QStringLiteral("lee")), 2);
    EXPECT_EQ(server_.playedChatKeys(QStringLiteral("lee")), QStringList{QLatin1String(kKey)});
    EXPECT_EQ(server_.playedChatParticipants(QStringLiteral("lee"), QLatin1String(kKey)),
              QStringList{QStringLiteral("kim")});
}

TEST_F(MessengerPlayedUserTest, AnswersTheSetReplyAndAWholeRichTextMessage) {
    server_.setPlayedReplyText(QStringLiteral("잠시만요"));
    for (const char* header : {"", "RTFDATA4:0/1"}) {
        whisper("lee", QLatin1String(header), QStringLiteral("{\\rtf1 x}"));
        if (*header == '\0')
            expectJoin("lee", "lee");
        const ChatPacket answer = next();
        EXPECT_EQ(answer.body, u"잠시만요") << header;
    }
    expectNothingMore(kim_, 0);
}

TEST_F(MessengerPlayedUserTest, PullsAMessageInPiecesOneAfterTheOtherAndAnswersAtItsEnd) {
    whisper("lee", QStringLiteral("RTFDATA7:0/3"), QStringLiteral("{\\rtf1 part0"));
    expectPieceRequest("RTFCHAIN7", "1");
    expectNothingMore(kim_, 0);
    whisper("lee", QStringLiteral("RTFNEXT7:1"), QStringLiteral(" part1"));
    expectPieceRequest("RTFCHAIN7", "2");
    whisper("lee", QStringLiteral("RTFNEXT7:2"), QStringLiteral(" part2}"));
    expectJoin("lee", "lee");
    expectAnswer("lee");
    // The collection is gone: a late piece is dropped.
    whisper("lee", QStringLiteral("RTFNEXT7:2"), QStringLiteral("again"));
    expectNothingMore(kim_, 0);
}

TEST_F(MessengerPlayedUserTest, DropsPiecesItNeverAskedForAndFirstPiecesOutOfRange) {
    whisper("lee", QStringLiteral("RTFNEXT9:1"), QStringLiteral("stray"));
    whisper("lee", QStringLiteral("RTFDATA3:3/3"), QStringLiteral("out of range"));
    whisper("lee", QStringLiteral("RTFDATA3:x/3"), QStringLiteral("no index"));
    whisper("lee", QStringLiteral("RTFCHAIN3"), QStringLiteral("1"));
    say(kim_, 0, "Whisper\tlee\tnot enciphered\tat all\t17kim\f");
    expectNothingMore(kim_, 0);
    EXPECT_EQ(server_.playedAnswers(QStringLiteral("lee")), 0);
}

TEST_F(MessengerPlayedUserTest, InvitesAnotherPlayedUserWhoAnswersAndLeavesAgain) {
    openChatWithLee();
    ASSERT_TRUE(server_.inviteToChat(QStringLiteral("lee"), QStringLiteral("hid")));
    const ChatPacket invite = next();
    EXPECT_EQ(invite.command, "WhisperInvite");
    EXPECT_EQ(invite.from, u"lee");
    EXPECT_EQ(invite.body, u"hid");
    EXPECT_EQ(invite.key, QLatin1String(kKey));
    EXPECT_EQ(server_.playedChatParticipants(QStringLiteral("hid"), QLatin1String(kKey)),
              (QStringList{QStringLiteral("lee"), QStringLiteral("kim")}));

    // kim's client now writes to both; each answers once, hid after its joins.
    whisper("lee", PlayedUsers::defaultFontDescriptor(), QStringLiteral("셋이서"));
    expectAnswer("lee");
    whisper("hid", PlayedUsers::defaultFontDescriptor(), QStringLiteral("셋이서"));
    expectJoin("hid", "hid lee");
    expectAnswer("hid");
    expectNothingMore(kim_, 0);
    EXPECT_EQ(server_.playedAnswers(QStringLiteral("lee")), 2);
    EXPECT_EQ(server_.playedAnswers(QStringLiteral("hid")), 1);

    ASSERT_TRUE(server_.leaveChat(QStringLiteral("hid")));
    const ChatPacket end = next();
    EXPECT_EQ(end.command, "WhisperEnd");
    EXPECT_EQ(end.from, u"hid");
    EXPECT_EQ(end.body, QLatin1String(kKey));
    expectNothingMore(kim_, 0);
    EXPECT_TRUE(server_.playedChatKeys(QStringLiteral("hid")).isEmpty());
    EXPECT_EQ(server_.playedChatParticipants(QStringLiteral("lee"), QLatin1String(kKey)),
              QStringList{QStringLiteral("kim")});
}

TEST_F(MessengerPlayedUserTest, RefusesInvitationsThatCannotBe) {
    QString error;
    EXPECT_FALSE(server_.inviteToChat(QStringLiteral("lee"), QStringLiteral("hid"), {}, &error))
        << "lee has no chat yet";
    openChatWithLee();
    for (const char* invitee : {"kim", "lee", "nobody"})
        EXPECT_FALSE(server_.inviteToChat(QStringLiteral("lee"), QLatin1String(invitee)))
            << invitee;
    EXPECT_FALSE(
        server_.inviteToChat(QStringLiteral("lee"), QStringLiteral("hid"), QStringLiteral("9x")));
    EXPECT_TRUE(server_.inviteToChat(QStringLiteral("lee"), QStringLiteral("hid")));
    next();  // the invitation
    EXPECT_FALSE(server_.inviteToChat(QStringLiteral("lee"), QStringLiteral("hid")));
    EXPECT_FALSE(server_.leaveChat(QStringLiteral("kim")));
    expectNothingMore(kim_, 0);
}

// Before the inviter's first answer nothing announces the invitation; the
// invited user learns of the chat from the joins that go with the answer.
TEST_F(MessengerPlayedUserTest, AnInvitationBeforeTheFirstAnswerTravelsWithTheJoins) {
    say(kim_, 0, "WhisperJoin\tlee\tkim\t17kim\f");
    ASSERT_TRUE(server_.inviteToChat(QStringLiteral("lee"), QStringLiteral("hid")));
    expectNothingMore(kim_, 0);
    whisper("lee", PlayedUsers::defaultFontDescriptor(), QStringLiteral("안녕"));
    expectJoin("lee", "lee hid");
    expectAnswer("lee");
    EXPECT_EQ(server_.playedChatParticipants(QStringLiteral("hid"), QLatin1String(kKey)),
              (QStringList{QStringLiteral("lee"), QStringLiteral("kim")}));
}

// A chat of two keeps both when kim closes it; lee's next answer opens it
// on kim's side again.
TEST_F(MessengerPlayedUserTest, JoinsAgainAfterThePeerClosedAChatOfTwo) {
    openChatWithLee();
    say(kim_, 0, "WhisperEnd\tlee\t17kim\f");
    whisper("lee", PlayedUsers::defaultFontDescriptor(), QStringLiteral("다시"));
    expectJoin("lee", "lee");
    expectAnswer("lee");
}

// Two real users: a rule holds the next matching chat packet for one of
// them until the test releases it; others pass meanwhile.
class MessengerChatHoldTest : public TwoUserServerTest {
protected:
    QByteArray whisper(const QString& header, const QString& body) {
        return QByteArray("Whisper\tlee\t") + cipher_.encipher(header) + '\t' +
               cipher_.encipher(body) + "\t7kim\f";
    }
    QByteArray asReceived(const QString& header, const QString& body) {
        return QByteArray("Whisper\tkim\t") + cipher_.encipher(header) + '\t' +
               cipher_.encipher(body) + "\t7kim\f";
    }
    ChatCipher cipher_;
};

TEST_F(MessengerChatHoldTest, HoldsTheNextMatchingPieceUntilReleased) {
    logInBoth();
    server_.holdNextChatPacket(1, QStringLiteral("RTFNEXT"));
    const QString font = PlayedUsers::defaultFontDescriptor();
    say(kim_, 0, whisper(font, QStringLiteral("short")));
    expectNext(lee_, asReceived(font, QStringLiteral("short")));
    say(kim_, 0, whisper(QStringLiteral("RTFNEXT2:1"), QStringLiteral("piece")));
    ASSERT_TRUE(server_.waitForHeldChatPacket(1, kBoundMs));
    say(kim_, 0, whisper(font, QStringLiteral("later")));
    expectNext(lee_, asReceived(font, QStringLiteral("later")));
    expectNothingMore(lee_, 1);
    EXPECT_EQ(server_.releaseHeldChatPackets(1), 1);
    expectNext(lee_, asReceived(QStringLiteral("RTFNEXT2:1"), QStringLiteral("piece")));
    // The rule was used up.
    say(kim_, 0, whisper(QStringLiteral("RTFNEXT2:2"), QStringLiteral("last")));
    expectNext(lee_, asReceived(QStringLiteral("RTFNEXT2:2"), QStringLiteral("last")));
    EXPECT_EQ(server_.releaseHeldChatPackets(1), 0);
    EXPECT_FALSE(server_.waitForHeldChatPacket(1, 0));
}

}  // namespace
}  // namespace messengerserver::test
