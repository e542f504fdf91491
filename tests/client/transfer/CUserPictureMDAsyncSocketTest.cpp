#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "client/transfer/CUserPictureMDAsyncSocket.h"
#include "tests/client/transfer/SenderTestFixture.h"

namespace {

using transfer::test::SenderTestFixture;
namespace event = transfer::event;

class CUserPictureMDAsyncSocketTest : public SenderTestFixture {
protected:
    void start(const QString& path, bool hasPicture, bool usePutP) {
        auto filled = std::make_unique<CUserPictureMDAsyncSocket>();
        ASSERT_TRUE(filled->SetTransferInfo(path, hasPicture, usePutP, owner.handle()));
        connect(std::move(filled));
    }
};

TEST_F(CUserPictureMDAsyncSocketTest, PiecesGoOutOnePerOkAndFinishFollowsTheLast) {
    const QString path = makeFile("me.jpg", 2500, 'p');
    start(path, true, true);
    const QByteArray opener = "putP\tme\t2500";
    EXPECT_EQ(peer.read(opener.size()), opener);
    EXPECT_TRUE(peer.readFor(50).isEmpty()) << "the opener goes out alone";
    ASSERT_TRUE(peer.write("ready\f"));
    QByteArray received = peer.read(1024);
    EXPECT_TRUE(peer.readFor(50).isEmpty()) << "the second piece waits for an ok";
    ASSERT_TRUE(peer.write("ok\f"));
    received += peer.read(1024);
    EXPECT_TRUE(peer.readFor(50).isEmpty());
    ASSERT_TRUE(peer.write("ok\t2048\f"));
    received += peer.read(452);
    EXPECT_TRUE(received == sources);
    EXPECT_EQ(peer.read(7), "finish\f");
    EXPECT_FALSE(owner.hasEvent(event::kDone));
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    EXPECT_EQ(owner.events(), (std::vector<int>{event::kConnected, 0, 40, 81, 99, event::kDone}));
}

TEST_F(CUserPictureMDAsyncSocketTest, WithoutAPictureTheSizeIsZeroAndFinishFollowsReady) {
    start(dir.filePath("none.jpg"), false, false);
    const QByteArray opener = "putp\tme\t0";
    EXPECT_EQ(peer.read(opener.size()), opener);
    ASSERT_TRUE(peer.write("ready\f"));
    EXPECT_EQ(peer.read(7), "finish\f");
    EXPECT_TRUE(peer.readFor(50).isEmpty());
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    for (int code : owner.events())
        EXPECT_TRUE(code == 0 || code == event::kConnected || code == event::kDone) << code;
}

TEST_F(CUserPictureMDAsyncSocketTest, APictureThatCannotBeOpenedIsRefusedBeforeAnyConnection) {
    CUserPictureMDAsyncSocket socket;
    EXPECT_FALSE(socket.SetTransferInfo(dir.filePath("gone.jpg"), true, true, owner.handle()));
    EXPECT_TRUE(socket.SetTransferInfo(dir.filePath("gone.jpg"), false, true, owner.handle()));
    EXPECT_EQ(socket.GetTotalSize(), 0u);
}

TEST_F(CUserPictureMDAsyncSocketTest, APictureRemovedBeforeTheUploadSendsErrorAnd1007Then1005) {
    const QString path = makeFile("me.jpg", 100, 'p');
    start(path, true, false);
    ASSERT_TRUE(QFile::remove(path));
    peer.read(QByteArray("putp\tme\t100").size());
    ASSERT_TRUE(peer.write("ready\f"));
    EXPECT_EQ(peer.readThrough('\f'), "error\f");
    ASSERT_TRUE(owner.waitForEvent(event::kFailedOrCancelled));
    const std::vector<int> events = owner.events();
    EXPECT_EQ(events[events.size() - 2], event::kFileOpenFailed);
}

TEST_F(CUserPictureMDAsyncSocketTest, EndingsByTheRelay) {
    struct Case {
        QByteArray answer;  // empty: the relay closes after the first piece
        int expected;
    };
    for (const Case& c : {Case{"error\f", event::kFailedOrCancelled},
                          Case{"later\f", event::kFailed}, Case{"", event::kFailed}}) {
        transfer::test::ScriptedPeer relay;
        transfer::test::EventRecorder window;
        auto filled = std::make_unique<CUserPictureMDAsyncSocket>();
        ASSERT_TRUE(
            filled->SetTransferInfo(makeFile("p.jpg", 2000, 'p'), true, true, window.handle()));
        thread.run([&] {
            socket = std::move(filled);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), relay.port());
        });
        ASSERT_TRUE(relay.accept());
        relay.read(QByteArray("putP\tme\t2000").size());
        ASSERT_TRUE(relay.write("ready\f"));
        relay.read(1024);
        if (c.answer.isEmpty())
            relay.close();
        else
            ASSERT_TRUE(relay.write(c.answer));
        ASSERT_TRUE(window.waitForEvent(c.expected)) << c.answer.constData();
        EXPECT_FALSE(window.hasEvent(event::kDone));
        thread.run([&] { socket.reset(); });
    }
    EXPECT_TRUE(log.contents().contains(
        "[ ERROR ] CUserPictureMDAsyncSocket::ProcessData() Unknown Packet"));
}

TEST_F(CUserPictureMDAsyncSocketTest, APictureOf4GiBIsRefusedWithALogLine) {
    // A sparse file: its length without its blocks.
    const QString path = dir.filePath("huge.jpg");
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    if (!huge.resize(0x100000000ll))
        GTEST_SKIP() << "the test folder cannot hold a sparse file of 4 GiB";
    huge.close();
    CUserPictureMDAsyncSocket socket;
    EXPECT_FALSE(socket.SetTransferInfo(path, true, true, owner.handle()));
    EXPECT_TRUE(log.contents().contains(
        "[ ERROR ] CUserPictureMDAsyncSocket::SetTransferInfo() function failed - Picture size "
        "4294967296"));
    ASSERT_TRUE(huge.resize(0xFFFFFFFFll));
    EXPECT_TRUE(socket.SetTransferInfo(path, true, true, owner.handle()));
    EXPECT_EQ(socket.GetTotalSize(), 0xFFFFFFFFull);
}

}  // namespace
