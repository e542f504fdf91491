// The chat, call and remote-control packets the server passes from one
// logged-in user to another: the recipient named in one field reads the
// sender's id in its place, and everything else as it was sent.

#include <QByteArray>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

struct PassOnCase {
    QByteArray sent;      // by kim
    QByteArray passedOn;  // to lee
};

void PrintTo(const PassOnCase& value, std::ostream* out) {
    *out << QByteArray(value.sent).replace('\t', ' ').replace('\f', "").toStdString();
}

class MessengerChatPassOnTest : public TwoUserServerTest {};

class MessengerChatPassOnCaseTest : public MessengerChatPassOnTest,
                                    public ::testing::WithParamInterface<PassOnCase> {};

TEST_P(MessengerChatPassOnCaseTest, ReachesTheRecipientWithTheSendersId) {
    logInBoth();
    say(kim_, 0, GetParam().sent);
    expectNext(lee_, GetParam().passedOn);
    expectNothingMore(kim_, 0);
    expectNothingMore(lee_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, MessengerChatPassOnCaseTest,
    ::testing::Values(
        // The recipient first.
        PassOnCase{"Whisper\tlee\tFONT\tTEXT\t7kim\f", "Whisper\tkim\tFONT\tTEXT\t7kim\f"},
        PassOnCase{"Whisper\tlee\t\t\t7kim\textra\f", "Whisper\tkim\t\t\t7kim\textra\f"},
        PassOnCase{"WhisperInvite\tlee\thid\t7kim\f", "WhisperInvite\tkim\thid\t7kim\f"},
        PassOnCase{"WhisperJoin\tlee\thid kim\t7kim\f", "WhisperJoin\tkim\thid kim\t7kim\f"},
        PassOnCase{"WhisperInfo\tlee\t7kim\tINPUTSTART\f", "WhisperInfo\tkim\t7kim\tINPUTSTART\f"},
        PassOnCase{"WhisperEnd\tlee\t7kim\f", "WhisperEnd\tkim\t7kim\f"},
        // The absence request names the users to answer; the answer carries
        // the enciphered font and text.
        PassOnCase{"WhisperOutMessageRQ\tlee\t7kim\tkim\f",
                   "WhisperOutMessageRQ\tkim\t7kim\tkim\f"},
        PassOnCase{"WhisperOutMessageRQ\tlee\t7kim\tkim\thid\f",
                   "WhisperOutMessageRQ\tkim\t7kim\tkim\thid\f"},
        PassOnCase{"WhisperOutMessageRS\tlee\tFONT\tTEXT\t7lee\f",
                   "WhisperOutMessageRS\tkim\tFONT\tTEXT\t7lee\f"},
        PassOnCase{"VideoChatRequest\tlee\t7kim\f", "VideoChatRequest\tkim\t7kim\f"},
        PassOnCase{"VoiceChatRequest\tlee\t7kim\f", "VoiceChatRequest\tkim\t7kim\f"},
        PassOnCase{"VideoExit\tlee\t7kim::6\f", "VideoExit\tkim\t7kim::6\f"},
        PassOnCase{"VoiceExit\tlee\t7kim\f", "VoiceExit\tkim\t7kim\f"},
        PassOnCase{"RCRequest\tlee\t7kim\f", "RCRequest\tkim\t7kim\f"},
        PassOnCase{"RCRequestAccept\tlee\t7kim\f", "RCRequestAccept\tkim\t7kim\f"},
        PassOnCase{"RCExit\tlee\t5\t7kim\t2\f", "RCExit\tkim\t5\t7kim\t2\f"},
        // The chat key first, then the peer.
        PassOnCase{"RequestConnectVideo\t7kim\tlee\t4711\f",
                   "RequestConnectVideo\t7kim\tkim\t4711\f"},
        PassOnCase{"RequestConnectVoice\t7kim\tlee\t4712\f",
                   "RequestConnectVoice\t7kim\tkim\t4712\f"},
        PassOnCase{"RequestConnectRC\t7kim\tlee\t4713\f", "RequestConnectRC\t7kim\tkim\t4713\f"},
        // Files offered inside a chat, their acceptance and their end; an
        // empty reason is still a field.
        PassOnCase{"TFOW_Request\tlee\t1::a.txt::5368709120::0|1::b::0::1\t7kim\f",
                   "TFOW_Request\tkim\t1::a.txt::5368709120::0|1::b::0::1\t7kim\f"},
        PassOnCase{"TFOW_RequestAccept\tlee\t1\t0\t7kim\f",
                   "TFOW_RequestAccept\tkim\t1\t0\t7kim\f"},
        PassOnCase{"TFOW_Exit\tlee\t9::1::0\t7kim\t\f", "TFOW_Exit\tkim\t9::1::0\t7kim\t\f"},
        PassOnCase{"TFOW_Exit\tlee\t10::1::1\t7kim\tx\f", "TFOW_Exit\tkim\t10::1::1\t7kim\tx\f"}));

TEST_F(MessengerChatPassOnTest, ShortPacketsAndUnknownRecipientsGoNowhere) {
    logInBoth();
    for (const char* packet : {"Whisper\tlee\tFONT\tTEXT\f",
                               "WhisperInvite\tlee\thid\f",
                               "WhisperJoin\tlee\tx\f",
                               "WhisperInfo\tlee\t7kim\f",
                               "WhisperEnd\tlee\f",
                               "VideoChatRequest\tlee\f",
                               "VoiceExit\tlee\f",
                               "RCRequest\tlee\f",
                               "RCExit\tlee\t5\t7kim\f",
                               "RequestConnectVideo\t7kim\tlee\f",
                               "RequestConnectRC\t7kim\tlee\f",
                               "Whisper\thid\tFONT\tTEXT\t7kim\f",
                               "WhisperEnd\tnobody\t7kim\f",
                               "RequestConnectVoice\t7kim\t\t1\f",
                               "WhisperOutMessageRQ\tlee\t7kim\f",
                               "WhisperOutMessageRS\tlee\tFONT\tTEXT\f",
                               "WhisperOutMessageRS\tnobody\tF\tT\t7kim\f",
                               "TFOW_Request\tlee\t1::a::1::0\f",
                               "TFOW_RequestAccept\tlee\t1\t0\f",
                               "TFOW_Exit\tlee\t9::1::0\t7kim\f",
                               "TFOW_Request\tnobody\t1::a::1::0\t7kim\f"})
        say(kim_, 0, packet);
    expectNothingMore(lee_, 1);
    expectNothingMore(kim_, 0);
}

// The activity log is the server's own record: kept, never passed on.
TEST_F(MessengerChatPassOnTest, ActivityLogsAreRecordedAndGoNowhere) {
    logInBoth();
    const QByteArray invite =
        "ACTLOG\tWHISPER_INVITE\t7kim\tkim\tname\tD1\tdept\tlee\bname\bD2\bdept\f";
    const QByteArray end = "ACTLOG\tWHISPER_END\t7kim\tkim\tname\tD1\tdept\f";
    say(kim_, 0, invite);
    say(kim_, 0, end);
    EXPECT_EQ(server_.packetsReceived(0, {"ACTLOG"}), (QByteArrayList{invite, end}));
    expectNothingMore(lee_, 1);
    expectNothingMore(kim_, 0);
}

TEST_F(MessengerChatPassOnTest, AUserMayTalkToTheOwnNewestSession) {
    logInBoth();
    RawClient kimAgain;
    logIn(kimAgain, 2, "kim\tpw1", "10.0.0.7");
    EXPECT_EQ(kim_.readThrough("\f"), "Connect\tkim\t10.0.0.7\f");
    EXPECT_EQ(lee_.readThrough("\f"), "Connect\tkim\t10.0.0.7\f");
    say(lee_, 1, "WhisperEnd\tkim\t3lee\f");
    expectNext(kimAgain, "WhisperEnd\tlee\t3lee\f");
    expectNothingMore(kim_, 0);
}

}  // namespace
}  // namespace messengerserver::test
