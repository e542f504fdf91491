// Joining a sender that said "hi" to the receiver that says "hello" with its
// number, and passing every byte through unchanged both ways.

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/TestThreads.h"
#include "tests/servers/relay/tests/RelayTestFixture.h"

namespace relayserver::test {
namespace {

// Every byte value, form feeds and TABs included: the relay must not read
// what it passes through.
QByteArray everyByte() {
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

class RelayPairingTest : public RelayTest {
protected:
    // A sender says "hi" and reads its welcome; returns the relay number.
    quint32 hi(RawClient& sender, const QByteArray& prefix = {}) {
        open(sender, prefix + "hi\f");
        const QByteArray welcome = sender.readThrough("\f");
        EXPECT_TRUE(welcome.startsWith("welcome\t")) << welcome.toStdString();
        return welcome.mid(8).chopped(1).toUInt();
    }

    // A receiver says "hello" with the number; returns its session.
    int hello(RawClient& receiver, quint32 number) {
        return open(receiver, "hello\t" + QByteArray::number(number) + "\f");
    }

    // A sender says "hi", a receiver joins it and the sender reads its
    // "type"; returns the receiver's session.
    int join(RawClient& sender, RawClient& receiver) {
        const int joined = hello(receiver, hi(sender));
        expectNext(sender, "type\f");
        return joined;
    }
};

TEST_F(RelayPairingTest, JoinsTheSenderAndPassesBytesBothWaysUnchanged) {
    relay_.setNextRelayNumber(4711);
    RawClient sender;
    EXPECT_EQ(hi(sender), 4711u);
    RawClient receiver;
    const int joined = open(receiver, "hello\t4711\f");
    expectNext(sender, "type\f");

    const QByteArray opener = "msg\tkim\t48\f";
    say(sender, 0, opener);
    expectNext(receiver, opener);
    say(receiver, joined, "ready\f");
    expectNext(sender, "ready\f");
    const QByteArray data = everyByte().repeated(40);
    say(sender, 0, data);
    expectNext(receiver, data);
    say(receiver, joined, everyByte());
    expectNext(sender, everyByte());

    // Both directions are recorded, and nothing was added on the way.
    const RelaySessionRecord from = relay_.record(0);
    const RelaySessionRecord to = relay_.record(joined);
    EXPECT_EQ(from.received, "hi\f" + opener + data);
    EXPECT_EQ(from.sent, "welcome\t4711\ftype\fready\f" + everyByte());
    EXPECT_EQ(to.received, "hello\t4711\fready\f" + everyByte());
    EXPECT_EQ(to.sent, opener + data);
    EXPECT_EQ(from.partner, joined);
    EXPECT_EQ(to.partner, 0);
    EXPECT_EQ(from.kind, RelayOpener::Kind::Hi);
    EXPECT_EQ(to.kind, RelayOpener::Kind::Hello);
}

TEST_F(RelayPairingTest, SaysNothingToTheReceiver) {
    RawClient sender;
    RawClient receiver;
    const int joined = join(sender, receiver);
    expectNothingMore(receiver, joined);
}

TEST_F(RelayPairingTest, ClosingOneSideClosesTheOtherAfterWhatItSent) {
    RawClient sender;
    RawClient receiver;
    join(sender, receiver);
    ASSERT_TRUE(receiver.write("ok\f"));
    receiver.disconnect();
    expectNext(sender, "ok\f");
    EXPECT_TRUE(sender.waitForClosedByServer());
}

TEST_F(RelayPairingTest, AnUnknownNumberIsRefusedAndTheSenderKeepsWaiting) {
    RawClient sender;
    const quint32 number = hi(sender);
    RawClient stranger;
    const int refused = hello(stranger, number + 1);
    EXPECT_TRUE(stranger.waitForClosedByServer());
    EXPECT_TRUE(relay_.record(refused).refused);

    RawClient receiver;
    hello(receiver, number);
    expectNext(sender, "type\f");
}

TEST_F(RelayPairingTest, ANumberJoinsOnlyOnce) {
    RawClient sender;
    const QByteArray opener = "hello\t" + QByteArray::number(hi(sender)) + "\f";
    RawClient receiver;
    open(receiver, opener);
    expectNext(sender, "type\f");
    RawClient second;
    const int refused = open(second, opener);
    EXPECT_TRUE(second.waitForClosedByServer());
    EXPECT_TRUE(relay_.record(refused).refused);
}

TEST_F(RelayPairingTest, ASenderThatLeftCannotBeJoined) {
    RawClient sender;
    const quint32 number = hi(sender);
    sender.disconnect();
    ASSERT_TRUE(relay_.waitForClosed(0, kBoundMs));
    RawClient receiver;
    hello(receiver, number);
    EXPECT_TRUE(receiver.waitForClosedByServer());
}

TEST_F(RelayPairingTest, TwoPairsAtOnceKeepTheirBytesApart) {
    RawClient firstSender;
    RawClient secondSender;
    const quint32 first = hi(firstSender);
    const quint32 second = hi(secondSender);
    EXPECT_NE(first, second);
    RawClient secondReceiver;
    RawClient firstReceiver;
    hello(secondReceiver, second);
    expectNext(secondSender, "type\f");
    hello(firstReceiver, first);
    expectNext(firstSender, "type\f");

    ASSERT_TRUE(firstSender.write("one\f"));
    ASSERT_TRUE(secondSender.write("two\f"));
    ASSERT_TRUE(secondReceiver.write("back two\f"));
    ASSERT_TRUE(firstReceiver.write("back one\f"));
    expectNext(firstReceiver, "one\f");
    expectNext(secondReceiver, "two\f");
    expectNext(firstSender, "back one\f");
    expectNext(secondSender, "back two\f");
}

TEST_F(RelayPairingTest, BytesTheSenderSentBeforeTheJoinArePassedOn) {
    RawClient sender;
    const quint32 number = hi(sender);
    say(sender, 0, "msg\tkim\t0\f");
    RawClient receiver;
    hello(receiver, number);
    expectNext(sender, "type\f");
    expectNext(receiver, "msg\tkim\t0\f");
}

TEST_F(RelayPairingTest, TheWelcomeHookHearsTheNumberAfterTheSenderWasTold) {
    const auto welcomed = Heard<std::pair<quint32, int>>::make();
    relay_.setWelcomeHook([welcomed](quint32 number, int session) {
        welcomed->append({number, session});
    });
    relay_.setNextRelayNumber(77);
    RawClient sender;
    EXPECT_EQ(hi(sender), 77u);
    EXPECT_EQ(welcomed->waitFor(1), (QList<std::pair<quint32, int>>{{77u, 0}}));
}

TEST_F(RelayPairingTest, RelayNumbersStayBelowTwoToThe31) {
    relay_.setNextRelayNumber(RelayListener::kRelayNumberEnd - 1);
    RawClient first;
    RawClient second;
    EXPECT_EQ(hi(first), RelayListener::kRelayNumberEnd - 1);
    EXPECT_EQ(hi(second), 1u);
}

TEST_F(RelayPairingTest, AJoinedPairPassesAQuarterMegabyteEachWay) {
    RawClient sender;
    RawClient receiver;
    join(sender, receiver);
    const QByteArray big = everyByte().repeated(1024);
    ASSERT_TRUE(sender.write(big));
    ASSERT_TRUE(receiver.write(big));
    expectNext(receiver, big);
    expectNext(sender, big);
}

// A receiver that does not read for a while: the relay stops reading the
// sender instead of holding everything, and loses nothing when it goes on.
// Only the first bytes are recorded, but all are counted.
TEST_F(RelayPairingTest, ASlowReceiverGetsEverythingInOrder) {
    relay_.setRecordLimit(64 * 1024);
    RawClient receiver;
    std::atomic<quint32> number{0};
    std::atomic<bool> sent{false};
    const QByteArray big = everyByte().repeated(32 * 4096);
    // The sender blocks in its writes while nobody reads, so it has a thread
    // of its own (and its own socket, used only there).
    std::thread senderThread([&] {
        RawClient sender;
        if (!sender.connectTo(relay_.port()) || !sender.write("hi\f"))
            return;
        const QByteArray welcome = sender.readThrough("\f");
        number = welcome.mid(8).chopped(1).toUInt();
        if (sender.readThrough("type\f").isEmpty())
            return;
        sent = sender.write(big);
        sender.readThrough("bye\f");
    });
    if (!platform::test::pollUntil([&] { return number != 0; })) {
        // The sender gave up early; its thread has ended or ends within its bounds.
        senderThread.join();
        FAIL() << "the sender was not welcomed";
    }
    hello(receiver, number);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    expectNext(receiver, big);
    ASSERT_TRUE(receiver.write("bye\f"));
    const bool finished = platform::test::pollUntil([&] { return sent.load(); });
    EXPECT_TRUE(finished);
    platform::test::joinFinished(senderThread, finished);
    const RelaySessionRecord record = relay_.record(0);
    EXPECT_EQ(record.receivedCount, 3 + big.size());
    EXPECT_EQ(record.received.size(), 64 * 1024);
}

}  // namespace
}  // namespace relayserver::test
