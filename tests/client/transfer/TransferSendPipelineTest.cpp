// The sending side's read-ahead and cipher on the workers, taken as the
// socket thread takes it: chunks in stream order however many workers
// encipher them, the stream held to its announced total, and a stop that
// leaves nothing open.
#include <atomic>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/TransferSendPipeline.h"
#include "platform/WorkerPool.h"
#include "tests/client/transfer/SerialChunks.h"
#include "tests/client/transfer/TransferTestSupport.h"

namespace {

using Kind = TransferSendPipeline::Kind;
using transfer::test::OpenDescriptorsOn;
using transfer::test::pollUntil;

using transfer::test::DistinctPieces;
using transfer::test::SerialChunks;
using transfer::test::SerialStream;

class SendPipelineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // Takes everything up to the stream's end as a socket would, writing
    // `step` bytes at a time (parts of chunks, or many of them), waiting
    // when the next chunk is not ready: the text, the chunks' sizes, and
    // what ended them.
    struct Taken {
        QByteArray text;
        std::vector<qsizetype> plain;
        Kind end = Kind::Waiting;
    };
    Taken TakeAll(TransferSendPipeline& pipeline, qsizetype step, int chunksAtOnce) {
        Taken taken;
        for (;;) {
            const TransferSendPipeline::Front front = pipeline.Peek(chunksAtOnce);
            if (front.kind == Kind::Waiting) {
                if (!pollUntil([&] { return woken.exchange(false); })) {
                    ADD_FAILURE() << "no wake for a chunk that was not ready";
                    return taken;
                }
                continue;
            }
            if (front.kind != Kind::Chunks) {
                taken.end = front.kind;
                return taken;
            }
            const qsizetype put = std::min(step, front.text.size());
            taken.text += front.text.first(put);
            pipeline.Consume(put, [&](qsizetype plain) { taken.plain.push_back(plain); });
        }
    }

    QTemporaryDir dir;
    std::atomic<bool> woken{false};
    platform::WorkerPool fileWorkers{1};
};

struct OrderCase {
    const char* name;
    int workers;
    qsizetype step;
    int chunksAtOnce;
};

class SendPipelineOrderTest : public SendPipelineTest,
                              public ::testing::WithParamInterface<OrderCase> {};

// However many workers encipher batches side by side, the text is the one a
// sender enciphering one chunk at a time sends, byte for byte, and each
// chunk counts as out only once all of it is.
TEST_P(SendPipelineOrderTest, ChunksComeInStreamOrderWhateverTheWorkers) {
    const OrderCase& c = GetParam();
    platform::WorkerPool workers(c.workers);
    const QByteArray header = DistinctPieces(100, 1);
    const QByteArray first = DistinctPieces(3 * 1024 * 1024 + 5, 2);
    const QByteArray empty;
    const QByteArray second = DistinctPieces(70000, 3);
    const QStringList files{WriteFile("first.bin", first), WriteFile("empty.bin", empty),
                            WriteFile("second.bin", second)};
    const auto total = static_cast<quint64>(header.size() + first.size() + second.size());
    TransferSendPipeline pipeline(workers, fileWorkers, [this] { woken = true; });
    pipeline.SetContent(header, files, total);
    pipeline.Start();

    const Taken taken = TakeAll(pipeline, c.step, c.chunksAtOnce);
    const SerialStream serial = SerialChunks({header, first, empty, second});
    const QByteArray expected = serial.Text();
    EXPECT_EQ(taken.end, Kind::End);
    EXPECT_EQ(taken.plain, serial.plain);
    ASSERT_EQ(taken.text.size(), expected.size());
    EXPECT_TRUE(taken.text == expected) << "the chunks differ from the serial sender's";
}

INSTANTIATE_TEST_SUITE_P(Workers, SendPipelineOrderTest,
                         ::testing::Values(OrderCase{"OneWorkerWholeBatches", 1, 1 << 20, 1 << 20},
                                           OrderCase{"OneWorkerPartsOfChunks", 1, 1000, 3},
                                           OrderCase{"EightWorkersPartsOfChunks", 8, 777, 5},
                                           OrderCase{"EightWorkersOneChunkAtATime", 8, 1 << 20, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TotalCase {
    const char* name;
    qsizetype onDisk;
    quint64 announced;
    Kind end;
    // What ends the chunks counts as a chunk asked for.
    bool countsAsChunk;
};

class SendPipelineTotalTest : public SendPipelineTest,
                              public ::testing::WithParamInterface<TotalCase> {};

// A file that changed since it was measured: what ends the stream, and
// whether a sender that reads as it sends would have needed one more turn
// to come upon it.
TEST_P(SendPipelineTotalTest, TheStreamIsHeldToItsAnnouncedTotal) {
    const TotalCase& c = GetParam();
    platform::WorkerPool workers(2);
    const QByteArray bytes = DistinctPieces(c.onDisk, 4);
    TransferSendPipeline pipeline(workers, fileWorkers, [this] { woken = true; });
    pipeline.SetContent(QByteArray(), {WriteFile("file.bin", bytes)}, c.announced);
    pipeline.Start();
    qsizetype sent = 0;
    for (;;) {
        const TransferSendPipeline::Front front = pipeline.Peek(1);
        if (front.kind == Kind::Waiting) {
            ASSERT_TRUE(pollUntil([&] { return woken.exchange(false); }));
            continue;
        }
        if (front.kind != Kind::Chunks)
            break;
        pipeline.Consume(front.text.size(), [&](qsizetype plain) { sent += plain; });
    }
    EXPECT_LE(static_cast<quint64>(sent), c.announced) << "more than announced went out";
    EXPECT_EQ(pipeline.Peek(1).kind, c.end);
    EXPECT_EQ(pipeline.Peek(0).kind, c.countsAsChunk ? Kind::Chunks : c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SendPipelineTotalTest,
    ::testing::Values(TotalCase{"AsAnnounced", 3000, 3000, Kind::End, false},
                      TotalCase{"ShorterInItsLastBlock", 2990, 3000, Kind::Shorter, false},
                      TotalCase{"ShorterOnAChunkBoundary", 2048, 3000, Kind::Shorter, true},
                      TotalCase{"LongerThanAChunkCarries", 3000, 1000, Kind::Longer, true},
                      TotalCase{"LongerPastATotalOnAChunkBoundary", 2048, 1024, Kind::Longer,
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendPipelineTest, AFileThatCannotBeOpenedEndsTheChunksAfterThoseBeforeIt) {
    platform::WorkerPool workers(2);
    const QByteArray header = DistinctPieces(40, 5);
    TransferSendPipeline pipeline(workers, fileWorkers, [this] { woken = true; });
    pipeline.SetContent(header, {dir.filePath("missing.bin")}, 40 + 10);
    pipeline.Start();
    const Taken taken = TakeAll(pipeline, 1 << 20, 1 << 20);
    EXPECT_EQ(taken.plain, std::vector<qsizetype>{32});
    EXPECT_EQ(taken.end, Kind::OpenFailed);
    EXPECT_EQ(pipeline.FailedFile(), dir.filePath("missing.bin"));
}

// A stop in the middle of a batch, with the rest of the file still being
// read and enciphered: nothing more is read and the file is closed once the
// jobs under way are done; a start afterwards begins at the stream's start.
TEST_F(SendPipelineTest, AStopMidBatchLeavesNothingOpenAndAStartBeginsAgain) {
    platform::WorkerPool workers(4);
    const QByteArray bytes = DistinctPieces(8 * 1024 * 1024, 6);
    const QString path = WriteFile("big.bin", bytes);
    TransferSendPipeline pipeline(workers, fileWorkers, [this] { woken = true; });
    pipeline.SetContent(QByteArray(), {path}, static_cast<quint64>(bytes.size()));
    pipeline.Start();
    QByteArray text;
    while (text.size() < 10 * 1536 + 700) {
        const TransferSendPipeline::Front front = pipeline.Peek(1);
        if (front.kind == Kind::Waiting) {
            ASSERT_TRUE(pollUntil([&] { return woken.exchange(false); }));
            continue;
        }
        ASSERT_EQ(front.kind, Kind::Chunks);
        const qsizetype put = std::min<qsizetype>(700, front.text.size());
        text += front.text.first(put);
        pipeline.Consume(put, [](qsizetype) {});
    }
    EXPECT_TRUE(pipeline.AnyWritten());
    pipeline.Stop();
    EXPECT_FALSE(pipeline.AnyWritten());
    EXPECT_TRUE(pollUntil([&] { return OpenDescriptorsOn(path) == 0; }))
        << "the stopped stream keeps its file open";

    pipeline.Start();
    const Taken again = TakeAll(pipeline, 1 << 20, 1 << 20);
    EXPECT_EQ(again.end, Kind::End);
    EXPECT_TRUE(again.text.startsWith(text)) << "the new start is not the stream's start";
}

}  // namespace
