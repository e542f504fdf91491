// Pictures and group-message attachments: uploads paced by the relay's "ok",
// attachment downloads paced by the client's "ok".

#include "tests/servers/relay/tests/RelayTestFixture.h"

namespace relayserver::test {
namespace {

QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 256);
    return bytes;
}

struct PictureCase {
    const char* word;
    bool upperP;
    int size;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.word << " " << c.size;
}

class RelayPictureTest : public RelayTest, public ::testing::WithParamInterface<PictureCase> {};

// A picture goes out as pieces of 1024 bytes, the first after "ready", each
// further one after an "ok"; "finish" follows the last piece at once.
TEST_P(RelayPictureTest, KeepsThePictureAtFinishAfterItsSize) {
    const PictureCase& c = GetParam();
    RawClient sender;
    const int session = open(sender, QByteArray(c.word) + "\tkim\t" + QByteArray::number(c.size));
    expectNext(sender, "ready\f");
    const QByteArray picture = pattern(c.size);
    for (int offset = 0; offset < c.size; offset += 1024) {
        const QByteArray piece = picture.mid(offset, 1024);
        if (offset + piece.size() < c.size) {
            say(sender, session, piece);
            expectNext(sender, "ok\f");
        } else {
            ASSERT_TRUE(sender.write(piece + "finish\f"));
        }
    }
    if (c.size == 0) {
        ASSERT_TRUE(sender.write("finish\f"));
    }
    EXPECT_TRUE(sender.waitForClosedByServer());
    ASSERT_TRUE(relay_.waitForClosed(session, kBoundMs));
    const RelayBookState state = relay_.snapshot();
    ASSERT_EQ(state.pictures.size(), 1);
    EXPECT_EQ(state.pictures[0].user, "kim");
    EXPECT_EQ(state.pictures[0].upperP, c.upperP);
    EXPECT_EQ(state.pictures[0].bytes, picture);
    EXPECT_EQ(state.pictures[0].fromSession, session);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RelayPictureTest,
                         ::testing::Values(PictureCase{"putP", true, 2500},
                                           PictureCase{"putp", false, 2500},
                                           PictureCase{"putP", true, 2048},
                                           PictureCase{"putp", false, 0}));

TEST_F(RelayTest, APictureCutShortOrWithoutFinishIsNotKept) {
    RawClient cutShort;
    const int first = open(cutShort, "putP\tkim\t2500");
    expectNext(cutShort, "ready\f");
    say(cutShort, first, pattern(1024));
    expectNext(cutShort, "ok\f");
    cutShort.disconnect();
    ASSERT_TRUE(relay_.waitForClosed(first, kBoundMs));

    RawClient wrongEnd;
    const int second = open(wrongEnd, "putp\tkim\t4");
    expectNext(wrongEnd, "ready\f");
    ASSERT_TRUE(wrongEnd.write("abcdfinis!\f"));
    EXPECT_TRUE(wrongEnd.waitForClosedByServer());
    EXPECT_TRUE(relay_.record(second).refused);
    EXPECT_TRUE(relay_.snapshot().pictures.isEmpty());
}

class RelayAttachmentUploadTest : public RelayTest, public ::testing::WithParamInterface<int> {};

// The upload has no size: "finish" after the last piece, then quiet.
TEST_P(RelayAttachmentUploadTest, KeepsTheBytesBeforeTheFinalFinish) {
    const int size = GetParam();
    RawClient sender;
    const int session = open(sender, "PUTA\tg-7\ta.txt");
    expectNext(sender, "ready\f");
    const QByteArray bytes = pattern(size);
    for (int offset = 0; offset + 1024 < size; offset += 1024) {
        say(sender, session, bytes.mid(offset, 1024));
        expectNext(sender, "ok\f");
    }
    ASSERT_TRUE(sender.write(bytes.mid(size <= 1024 ? 0 : (size - 1) / 1024 * 1024) + "finish\f"));
    EXPECT_TRUE(sender.waitForClosedByServer());
    ASSERT_TRUE(relay_.waitForClosed(session, kBoundMs));
    const RelayBookState state = relay_.snapshot();
    ASSERT_EQ(state.attachments.size(), 1);
    EXPECT_EQ(state.attachments[0].key, "g-7");
    EXPECT_EQ(state.attachments[0].name, "a.txt");
    EXPECT_EQ(state.attachments[0].bytes, bytes);
    // No "ok" answered the last piece.
    EXPECT_EQ(relay_.record(session).sent,
              QByteArray("ready\f") + QByteArray("ok\f").repeated((size - 1) / 1024));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RelayAttachmentUploadTest, ::testing::Values(0, 10, 1024, 3000));

TEST_F(RelayTest, AFinishInsideTheDataIsTakenAsDataWhenMoreFollows) {
    RawClient sender;
    const int session = open(sender, "PUTA\tg-7\tb.bin");
    expectNext(sender, "ready\f");
    // Long enough for the rest of the piece to come within it on a busy machine.
    relay_.setQuietMs(3000);
    const QByteArray piece = "abc finish\f" + QByteArray("def");
    say(sender, session, piece.left(11));
    // What might be the end is not acknowledged.
    expectNothingMore(sender, session);
    say(sender, session, piece.mid(11));
    expectNext(sender, "ok\f");
    relay_.setQuietMs(kTestQuietMs);
    ASSERT_TRUE(sender.write("finish\f"));
    EXPECT_TRUE(sender.waitForClosedByServer());
    ASSERT_TRUE(relay_.waitForClosed(session, kBoundMs));
    ASSERT_EQ(relay_.snapshot().attachments.size(), 1);
    EXPECT_EQ(relay_.snapshot().attachments[0].bytes, piece);
}

TEST_F(RelayTest, AnUploadClosedAfterItsFinishIsKeptAndOneClosedBeforeIsNot) {
    RawClient finished;
    const int first = open(finished, "PUTA\tg-1\tdone.txt");
    expectNext(finished, "ready\f");
    ASSERT_TRUE(finished.write("data" + QByteArray("finish\f")));
    finished.disconnect();
    ASSERT_TRUE(relay_.waitForClosed(first, kBoundMs));

    RawClient broken;
    const int second = open(broken, "PUTA\tg-1\tbroken.txt");
    expectNext(broken, "ready\f");
    say(broken, second, "data");
    expectNext(broken, "ok\f");
    broken.disconnect();
    ASSERT_TRUE(relay_.waitForClosed(second, kBoundMs));

    const RelayBookState state = relay_.snapshot();
    ASSERT_EQ(state.attachments.size(), 1);
    EXPECT_EQ(state.attachments[0].name, "done.txt");
    EXPECT_EQ(state.attachments[0].bytes, "data");
}

TEST_F(RelayTest, AnUnknownAttachmentIsNo) {
    relay_.keepAttachment("g-1", "a.txt", "bytes");
    RawClient client;
    const int session = open(client, "GETA\tg-1\tother.txt");
    expectNext(client, "no\f");
    EXPECT_TRUE(client.waitForClosedByServer());
    EXPECT_FALSE(relay_.record(session).refused);
}

// A download of 3000 bytes in pieces of 1000.
class RelayDownloadTest : public RelayTest {
protected:
    // Keeps the bytes as an attachment, asks for it and says "ready" to its
    // header; returns the session once the first piece came.
    int startDownload(RawClient& client) {
        relay_.setAttachmentPieceSize(1000);
        relay_.keepAttachment("g-1", "a.txt", bytes_);
        const int session = open(client, "GETA\tg-1\ta.txt");
        expectNext(client, "ready\t0\t3000\f");
        say(client, session, "ready\f");
        expectNext(client, bytes_.left(1000));
        return session;
    }

    const QByteArray bytes_ = pattern(3000);
};

// Each next piece only once the client has counted everything sent so far.
TEST_F(RelayDownloadTest, AnAttachmentDownloadIsPacedByTheClientsOk) {
    RawClient client;
    const int session = startDownload(client);
    // A count short of what was sent asks for nothing.
    say(client, session, "ok\t600\f");
    expectNothingMore(client, session);
    say(client, session, kPrefix + "ok\t1000\f");
    expectNext(client, bytes_.mid(1000, 1000));
    say(client, session, "ok\t2000\f");
    expectNext(client, bytes_.mid(2000));
    EXPECT_EQ(relay_.record(session).lines,
              (QByteArrayList{"ready", "ok\t600", kPrefix + "ok\t1000", "ok\t2000"}));
    // The relay waits for the client to close.
    expectNothingMore(client, session);
}

TEST_F(RelayDownloadTest, AnAttachmentDownloadWithADataCutCloses) {
    relay_.setDataCut(2000);
    RawClient client;
    const int session = startDownload(client);
    say(client, session, "ok\t1000\f");
    expectNext(client, bytes_.mid(1000, 1000));
    say(client, session, "ok\t2000\f");
    EXPECT_TRUE(client.waitForClosedByServer());
    EXPECT_EQ(client.read(1), QByteArray());
}

TEST_F(RelayTest, AnUploadedAttachmentCanBeDownloaded) {
    RawClient sender;
    open(sender, "PUTA\tg-2\tnote.hwp");
    expectNext(sender, "ready\f");
    ASSERT_TRUE(sender.write("content" + QByteArray("finish\f")));
    EXPECT_TRUE(sender.waitForClosedByServer());
    ASSERT_TRUE(relay_.waitUntil(
        [](const RelayBookState& state) { return !state.attachments.isEmpty(); }, kBoundMs));
    RawClient client;
    const int session = open(client, "GETA\tg-2\tnote.hwp");
    expectNext(client, "ready\t0\t7\f");
    say(client, session, "ready\f");
    expectNext(client, "content");
}

TEST_F(RelayTest, ADownloadWithoutTheClientsReadyIsRefused) {
    relay_.keepAttachment("g-1", "a.txt", "bytes");
    RawClient client;
    const int session = open(client, "GETA\tg-1\ta.txt");
    expectNext(client, "ready\t0\t5\f");
    ASSERT_TRUE(client.write("ok\t0\f"));
    EXPECT_TRUE(client.waitForClosedByServer());
    EXPECT_TRUE(relay_.record(session).refused);
}

}  // namespace
}  // namespace relayserver::test
