// The hooks a test scripts the messenger server double with: bytes and
// packets of its own, split writes, closing, silence, and the record of
// every byte a client sent.

#include <QByteArray>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/ServerTestFixture.h"

namespace messengerserver::test {
namespace {

using MessengerScriptingTest = ServerTest;

TEST_F(MessengerScriptingTest, SendsGivenBytesAndPacketsAsTheyAre) {
    RawClient client;
    connect(client, 0);
    expectNext(client, "WhoRU?\f");
    const QByteArray odd("\x00\xff\t\f\r\n", 6);
    ASSERT_TRUE(server_.send(0, odd));
    expectNext(client, odd);
    ASSERT_TRUE(server_.sendPacket(0, {"SYSTEM", "SYSTEMALERT", "공지", ""}));
    const QByteArray packet = wire("SYSTEM\tSYSTEMALERT\t공지\t\f");
    expectNext(client, packet);
    EXPECT_FALSE(server_.send(5, "x"));
    EXPECT_FALSE(server_.sendPacket(-1, {"x"}));
}

TEST_F(MessengerScriptingTest, RecordsEveryByteEachClientSent) {
    RawClient first;
    connect(first, 0);
    RawClient second;
    connect(second, 1);
    const QByteArray junk("\x00\x01\xfe no form feed", 16);
    say(first, 0, "kim\tpw1");
    say(second, 1, junk);
    say(first, 0, "Password\t10.1.1.1\f");
    EXPECT_EQ(server_.received(0), "kim\tpw1Password\t10.1.1.1\f");
    EXPECT_EQ(server_.received(1), junk);
    EXPECT_EQ(server_.received(7), "");
}

TEST_F(MessengerScriptingTest, SplitsEveryWriteIntoSingleBytesWithGaps) {
    constexpr int kGapMs = 20;
    server_.setWriteSplit(WriteSplit::everyByte(kGapMs));
    QElapsedTimer clock;
    clock.start();
    RawClient client;
    connect(client, 0);
    expectNext(client, "WhoRU?\f");
    // Seven single writes lie six gaps apart.
    EXPECT_GE(clock.elapsed(), 6 * kGapMs);
    say(client, 0, "kim\tpw1");
    expectNext(client, "Password\f");
}

TEST_F(MessengerScriptingTest, SplitsTheStreamAtGivenOffsets) {
    constexpr int kGapMs = 150;
    // Cut "WhoRU?\f" after "Who", and "Password\f" after "Pass".
    server_.setWriteSplit(WriteSplit::atOffsets({3, 11}, kGapMs));
    QElapsedTimer clock;
    clock.start();
    RawClient client;
    connect(client, 0);
    expectNext(client, "WhoRU?\f");
    EXPECT_GE(clock.elapsed(), kGapMs);
    say(client, 0, "kim\tpw1");
    expectNext(client, "Password\f");
    EXPECT_GE(clock.elapsed(), 2 * kGapMs);
    // Past the last cut, a write goes whole again.
    say(client, 0, "Password\t1.1.1.1\f");
    expectNext(client, "Welcome\f");
}

TEST_F(MessengerScriptingTest, AWholeLoginSurvivesSingleByteWrites) {
    server_.setWriteSplit(WriteSplit::everyByte(0));
    RawClient client;
    logIn(client, 0, "kim\tpw1", "10.1.1.1");
    say(client, 0, "UDT\tkim\tlee\f");
    expectNext(client, wire("Organization\tlee\tD2\t\t0\t이영희#대리\t2\t\t\f"));
}

TEST_F(MessengerScriptingTest, SplitOfOneSessionLeavesTheOthersWhole) {
    RawClient split;
    connect(split, 0);
    expectNext(split, "WhoRU?\f");
    RawClient whole;
    connect(whole, 1);
    expectNext(whole, "WhoRU?\f");
    server_.setWriteSplit(WriteSplit::everyByte(1000), 0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(server_.send(1, "abc"));
    expectNext(whole, "abc");
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(MessengerScriptingTest, ClosesAfterWhatIsQueued) {
    server_.setWriteSplit(WriteSplit::everyByte(10));
    RawClient client;
    connect(client, 0);
    ASSERT_TRUE(server_.send(0, "bye\f"));
    ASSERT_TRUE(server_.close(0));
    EXPECT_TRUE(client.waitForClosedByServer());
    expectNext(client, "WhoRU?\fbye\f");
    EXPECT_TRUE(server_.waitForClosed(0, kBoundMs));
    EXPECT_FALSE(server_.isOpen(0));
    EXPECT_FALSE(server_.close(0));
}

TEST_F(MessengerScriptingTest, ASilentServerNeitherGreetsNorAnswers) {
    server_.setSilent(true);
    RawClient client;
    connect(client, 0);
    say(client, 0, "kim\tpw1");
    expectNothingMore(client, 0);
    EXPECT_EQ(server_.received(0), "kim\tpw1");
    EXPECT_EQ(server_.userOf(0), "");
}

TEST_F(MessengerScriptingTest, ASessionGoesSilentAndSpeaksAgain) {
    RawClient kim;
    logIn(kim, 0, "kim\tpw1", "10.1.1.1");
    RawClient lee;
    logIn(lee, 1, "lee\tpw2", "10.2.2.2");
    expectNext(kim, "Connect\tlee\t10.2.2.2\f");

    server_.setSilent(true, 0);
    say(kim, 0, "Con\t1\f");
    say(kim, 0, "Icon\t2\f");  // not acted on: nobody hears of it
    say(lee, 1, "Icon\t3\f");  // not relayed to the silent session
    expectNothingMore(kim, 0);
    expectNothingMore(lee, 1);

    server_.setSilent(false, 0);
    say(kim, 0, "Con\t2\f");
    expectNext(kim, "nop\f");
}

}  // namespace
}  // namespace messengerserver::test
