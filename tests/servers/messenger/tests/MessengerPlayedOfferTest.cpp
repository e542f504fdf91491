// Played users answer what a chat offers them besides text: the files
// offered inside a chat (each accepted, refused or left waiting, as the
// test sets it) and call requests (busy with a reason, or left ringing).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/servers/messenger/PlayedUsers.h"
#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

class MessengerPlayedOfferTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        logIn(kim_, 0, "kim\tpw1", "10.1.1.1");
        ASSERT_TRUE(server_.playUser(QStringLiteral("lee")));
        expectNext(kim_, "Connect\tlee\t127.0.0.1\f");
        ASSERT_TRUE(server_.playUser(QStringLiteral("hid")));
        expectNext(kim_, "Connect\thid\t127.0.0.1\f");
    }

    RawClient kim_;
};

struct FileOfferCase {
    const char* name;
    PlayedFileAnswer answer;
    const char* offer;           // UTF-8, as kim's client sends it to lee
    QStringList kept;            // what lee keeps of it
    QList<QByteArray> answered;  // what kim reads back, in order (UTF-8)
};

void PrintTo(const FileOfferCase& value, std::ostream* out) {
    *out << value.name;
}

class MessengerPlayedFileOfferTest : public MessengerPlayedOfferTest,
                                     public ::testing::WithParamInterface<FileOfferCase> {};

TEST_P(MessengerPlayedFileOfferTest, AnswersEachFileOfTheOfferAsSet) {
    const FileOfferCase& c = GetParam();
    ASSERT_TRUE(server_.setPlayedFileAnswer(QStringLiteral("lee"), c.answer));
    say(kim_, 0, wire("TFOW_Request\tlee\t") + wire(c.offer) + "\t17kim\f");
    for (const QByteArray& packet : c.answered)
        expectNext(kim_, wire(packet.constData()));
    expectNothingMore(kim_, 0);
    EXPECT_EQ(server_.playedFileOffers(QStringLiteral("lee")), c.kept);
    EXPECT_TRUE(server_.playedFileOffers(QStringLiteral("hid")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Offers, MessengerPlayedFileOfferTest,
    ::testing::Values(FileOfferCase{"Accepted",
                                    PlayedFileAnswer::Accept,
                                    "3::a.txt::10::0|3::보고서 최종.hwp::5368709120::1",
                                    {"3::a.txt::10::0", "3::보고서 최종.hwp::5368709120::1"},
                                    {"TFOW_RequestAccept\tlee\t3\t0\t17kim\f",
                                     "TFOW_RequestAccept\tlee\t3\t1\t17kim\f"}},
                      // Kind 10: the receiving side ended the file; the reason is empty.
                      FileOfferCase{"Refused",
                                    PlayedFileAnswer::Refuse,
                                    "7::a.txt::1::4",
                                    {"7::a.txt::1::4"},
                                    {"TFOW_Exit\tlee\t10::7::4\t17kim\t\f"}},
                      FileOfferCase{"LeftWaiting",
                                    PlayedFileAnswer::Wait,
                                    "2::a::1::0|2::b::2::1",
                                    {"2::a::1::0", "2::b::2::1"},
                                    {}},
                      // The name lies between the number and the last two fields.
                      FileOfferCase{"NameHoldingTheSeparator",
                                    PlayedFileAnswer::Accept,
                                    "-5::a::b:c::0::12",
                                    {"-5::a::b:c::0::12"},
                                    {"TFOW_RequestAccept\tlee\t-5\t12\t17kim\f"}},
                      // Files that do not read are neither kept nor answered; the rest
                      // of the offer still is.
                      FileOfferCase{
                          "UnreadableFilesSkipped",
                          PlayedFileAnswer::Accept,
                          "x::a::1::0|4::::1::0|5::b::-1::0|6::c::1::|7::d::1|8::e:: 1::0||"
                          "9::ok::2::3",
                          {"9::ok::2::3"},
                          {"TFOW_RequestAccept\tlee\t9\t3\t17kim\f"}}));

TEST_F(MessengerPlayedOfferTest, EachPlayedUserAnswersFilesItsOwnWay) {
    ASSERT_TRUE(server_.setPlayedFileAnswer(QStringLiteral("lee"), PlayedFileAnswer::Refuse));
    say(kim_, 0, "TFOW_Request\thid\t1::a::1::0\t17kim\f");
    say(kim_, 0, "TFOW_Request\tlee\t1::a::1::0\t17kim\f");
    expectNext(kim_, "TFOW_Exit\tlee\t10::1::0\t17kim\t\f");
    expectNothingMore(kim_, 0);
    // A later setting answers later offers.
    ASSERT_TRUE(server_.setPlayedFileAnswer(QStringLiteral("lee"), PlayedFileAnswer::Accept));
    say(kim_, 0, "TFOW_Request\tlee\t2::b::1::0\t18kim\f");
    expectNext(kim_, "TFOW_RequestAccept\tlee\t2\t0\t18kim\f");
    EXPECT_EQ(server_.playedFileOffers(QStringLiteral("lee")),
              (QStringList{"1::a::1::0", "2::b::1::0"}));
    EXPECT_EQ(server_.playedFileOffers(QStringLiteral("hid")), QStringList{"1::a::1::0"});
    EXPECT_FALSE(server_.setPlayedFileAnswer(QStringLiteral("kim"), PlayedFileAnswer::Accept));
}

struct CallCase {
    const char* request;  // from kim to lee
    const char* reason;   // lee's busy reason
    const char* answer;   // what kim reads; nullptr: nothing
};

class MessengerPlayedCallTest : public MessengerPlayedOfferTest,
                                public ::testing::WithParamInterface<CallCase> {};

TEST_P(MessengerPlayedCallTest, ABusyUserAnswersWithTheExitOfTheSameKind) {
    ASSERT_TRUE(server_.setPlayedCallBusy(QStringLiteral("lee"), GetParam().reason));
    say(kim_, 0, GetParam().request);
    if (GetParam().answer)
        expectNext(kim_, GetParam().answer);
    expectNothingMore(kim_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MessengerPlayedCallTest,
    ::testing::Values(CallCase{"VideoChatRequest\tlee\t17kim\f", "3", "VideoExit\tlee\t17kim::3\f"},
                      CallCase{"VoiceChatRequest\tlee\t17kim\f", "6", "VoiceExit\tlee\t17kim::6\f"},
                      CallCase{"VideoChatRequest\tlee\t17kim\f", "13",
                               "VideoExit\tlee\t17kim::13\f"},
                      // Not busy: the request rings on.
                      CallCase{"VideoChatRequest\tlee\t17kim\f", "", nullptr},
                      CallCase{"VoiceChatRequest\tlee\t17kim\f", "", nullptr}));

TEST_F(MessengerPlayedOfferTest, CallBusyReasonsAreDecimalNumbersOfPlayedUsers) {
    ASSERT_TRUE(server_.setPlayedCallBusy(QStringLiteral("lee"), QStringLiteral("5")));
    for (const char* reason : {"x", "1 ", " 1", "+1", "1::2", "-"})
        EXPECT_FALSE(server_.setPlayedCallBusy(QStringLiteral("lee"), QString::fromLatin1(reason)))
            << reason;
    EXPECT_FALSE(server_.setPlayedCallBusy(QStringLiteral("kim"), QStringLiteral("1")));
    // The refused settings left the reason as it was; hid is not busy.
    say(kim_, 0, "VoiceChatRequest\thid\t17kim\f");
    say(kim_, 0, "VoiceChatRequest\tlee\t17kim\f");
    expectNext(kim_, "VoiceExit\tlee\t17kim::5\f");
    expectNothingMore(kim_, 0);
}

}  // namespace
}  // namespace messengerserver::test
