// What the relay makes of the first bytes of a connection: the HTTP request
// line in front, openers cut into pieces, and openers it does not know.

#include <thread>

#include "tests/servers/relay/tests/RelayTestFixture.h"

namespace relayserver::test {
namespace {

using Kind = RelayOpener::Kind;

struct FormCase {
    const char* opener;
    Kind kind;
    const char* firstAnswer;
};

void PrintTo(const FormCase& c, std::ostream* out) {
    *out << QByteArray(c.opener).replace('\t', ' ').replace('\f', '|').toStdString();
}

// Every opener, each with and without the request line: taken when the
// relay expects what came, refused when it does not.
class RelayPrefixTest : public RelayTest,
                        public ::testing::WithParamInterface<std::tuple<FormCase, bool, bool>> {};

TEST_P(RelayPrefixTest, TakesTheOpenerOnlyWithTheExpectedRequestLine) {
    const auto& [c, prefixSent, prefixExpected] = GetParam();
    relay_.setHttpPrefixExpected(prefixExpected);
    relay_.keepAttachment("g-1", "a.txt", "bytes");
    RawClient client;
    const int session = open(client, (prefixSent ? kPrefix : QByteArray()) + c.opener);
    const RelaySessionRecord record = relay_.record(session);
    EXPECT_EQ(record.prefixSeen, prefixSent);
    EXPECT_EQ(record.opener, QByteArray(c.opener).replace('\f', ""));
    EXPECT_EQ(record.kind, c.kind);
    if (prefixSent == prefixExpected) {
        expectNext(client, c.firstAnswer);
        EXPECT_FALSE(relay_.record(session).refused);
    } else {
        EXPECT_TRUE(client.waitForClosedByServer());
        EXPECT_EQ(client.read(1), QByteArray());
        EXPECT_TRUE(relay_.record(session).refused);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Openers, RelayPrefixTest,
    ::testing::Combine(
        ::testing::Values(FormCase{"hi\f", Kind::Hi, "welcome\t1\f"},
                          FormCase{"putf\tbob\t10", Kind::StoreFiles, "ready\f"},
                          FormCase{"putm\tbob\t10\t2026\t5\t1\t9\t0", Kind::StoreNote, "ready\f"},
                          FormCase{"putP\tkim\t5", Kind::PictureUpperP, "ready\f"},
                          FormCase{"putp\tkim\t5", Kind::PictureLowerP, "ready\f"},
                          FormCase{"PUTA\tg-1\tb.txt", Kind::PutAttachment, "ready\f"},
                          FormCase{"GETA\tg-1\ta.txt", Kind::GetAttachment, "ready\t0\t5\f"},
                          FormCase{"RCVCHKabc\t48", Kind::Receipt, "ready\f"},
                          FormCase{"get kim", Kind::GetStored, "no\f"}),
        ::testing::Bool(), ::testing::Bool()));

TEST_F(RelayTest, TheRequestLineIsExpectedByDefaultOnlyOnPorts80And8080) {
    RawClient client;
    const int session = open(client, kPrefix + "hi\f");
    EXPECT_TRUE(client.waitForClosedByServer());
    EXPECT_TRUE(relay_.record(session).refused);
}

TEST_F(RelayTest, AHelloIsTakenWithTheRequestLineWhenExpected) {
    relay_.setHttpPrefixExpected(true);
    RawClient sender;
    open(sender, kPrefix + "hi\f");
    expectNext(sender, "welcome\t1\f");
    RawClient receiver;
    const int joined = open(receiver, kPrefix + "hello\t1\f");
    expectNext(sender, "type\f");
    EXPECT_TRUE(relay_.record(joined).prefixSeen);
}

// The request line and the opener cut at every byte, a millisecond apart:
// the relay waits for the quiet time before it takes an opener without an
// end mark.
TEST_F(RelayTest, AnOpenerCutIntoSinglePiecesIsTakenWhole) {
    relay_.setHttpPrefixExpected(true);
    relay_.setQuietMs(2000);
    RawClient client;
    connect(client);
    const QByteArray bytes = kPrefix + "putf\tbob\t123456";
    for (const char byte : bytes) {
        ASSERT_TRUE(client.write(QByteArray(1, byte)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    expectNext(client, "ready\f");
    const RelaySessionRecord record = relay_.record(0);
    EXPECT_EQ(record.kind, Kind::StoreFiles);
    EXPECT_TRUE(record.prefixSeen);
    EXPECT_EQ(record.opener, "putf\tbob\t123456");
}

class RelayUnknownOpenerTest : public RelayTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(RelayUnknownOpenerTest, IsRecordedAndClosed) {
    RawClient client;
    const int session = open(client, GetParam());
    EXPECT_TRUE(client.waitForClosedByServer());
    EXPECT_EQ(client.read(1), QByteArray());
    const RelaySessionRecord record = relay_.record(session);
    EXPECT_TRUE(record.refused);
    EXPECT_EQ(record.kind, Kind::Unknown);
    EXPECT_EQ(record.received, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Openers, RelayUnknownOpenerTest,
                         ::testing::Values("hello\f", "hello\tx\f", "msg\tkim\t10\f", "bye\f",
                                           "putf\tbob\t10\f", "putf\tbob", "get", "GET / HTTP/1.0",
                                           "\f"));

TEST_F(RelayTest, ASilentRelayRecordsAndAnswersNothing) {
    relay_.setSilent(true);
    RawClient client;
    connect(client);
    say(client, 0, "hi\f");
    EXPECT_EQ(relay_.record(0).received, "hi\f");
    EXPECT_FALSE(relay_.record(0).openerTaken);
    expectNothingMore(client, 0);
}

TEST_F(RelayTest, TheRelaysAnswersFollowTheWriteSplit) {
    relay_.setWriteSplit(WriteSplit::everyByte(1));
    relay_.keepItem("kim", "rfb", groups(1));
    RawClient client;
    const int session = open(client, "get kim");
    expectNext(client, "kim1.rfb\t24\f");
    say(client, session, "ok\t0\f");
    expectNext(client, groups(1) + "finish\f");
}

}  // namespace
}  // namespace relayserver::test
