#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include <QFileInfo>

#include <gtest/gtest.h>

#include "client/transfer/CFileMDAsyncSocket.h"
#include "tests/client/transfer/SenderTestFixture.h"
#include "tests/client/transfer/SerialChunks.h"

namespace {

using transfer::test::pollUntil;
using transfer::test::SenderTestFixture;
namespace event = transfer::event;

enum class Mode { Direct, SwitchedToRelay, RelayStored };

class FileSenderTest : public SenderTestFixture {
protected:
    // A file batch of `header` and files of the given sizes.
    std::unique_ptr<CFileMDAsyncSocket> batch(const QByteArray& header,
                                              const std::vector<qsizetype>& sizes,
                                              Mode mode = Mode::Direct,
                                              const QString& reservation = {}) {
        QStringList files;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            files << makeFile(QStringLiteral("f%1.bin").arg(i), sizes[i], static_cast<char>(i + 1));
        return batchOf(header, files, mode, reservation);
    }
    std::unique_ptr<CFileMDAsyncSocket> batchOf(const QByteArray& header, const QStringList& files,
                                                Mode mode = Mode::Direct,
                                                const QString& reservation = {}) {
        quint64 sum = 0;
        for (const QString& path : files)
            sum += static_cast<quint64>(QFileInfo(path).size());
        auto socket = std::make_unique<CFileMDAsyncSocket>();
        EXPECT_TRUE(socket->SetTransferInfo(QStringLiteral("peer"), mode != Mode::Direct,
                                            mode == Mode::SwitchedToRelay, !reservation.isEmpty(),
                                            reservation, 7, header, sum, files, owner.handle()));
        return socket;
    }
};

struct ChunkCase {
    const char* name;
    qsizetype header;
    std::vector<qsizetype> files;
    std::vector<qsizetype> chunks;  // plaintext bytes of each chunk, in order
};

std::vector<qsizetype> bigFileChunks() {
    // 96 header bytes; the other 4 lead 1024-byte chunks while the file
    // lasts; then the last whole blocks, and the final 4 bytes alone.
    std::vector<qsizetype> chunks{96};
    chunks.insert(chunks.end(), 976, 1024);
    chunks.push_back(576);
    chunks.push_back(4);
    return chunks;
}

class FileChunkTest : public FileSenderTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(FileChunkTest, ChunksFollowTheBlockRulesAndTheStreamArrivesWhole) {
    const ChunkCase& c = GetParam();
    const QByteArray header = makeBytes(c.header, 'h');
    connect(batch(header, c.files));
    qsizetype total = 0;
    for (qsizetype chunk : c.chunks)
        total += chunk;
    EXPECT_EQ(peer.readThrough('\f'), "file\tme\t" + QByteArray::number(total) + "\f");
    ASSERT_TRUE(peer.write("ready\f"));
    const QByteArray stream = readChunks(c.chunks);
    EXPECT_TRUE(stream == header + sources) << "the deciphered stream differs from its source";
    EXPECT_FALSE(owner.hasEvent(event::kDone)) << "done before the receiver closed";
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    const std::vector<int> events = owner.events();
    EXPECT_EQ(events.front(), event::kConnected);
    EXPECT_EQ(events[1], 0);
    EXPECT_EQ(events.back(), event::kDone);
    expectProgressBeforeEnd(events);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FileChunkTest,
    ::testing::Values(ChunkCase{"ShortHeaderLeadsTheFile", 20, {100}, {16, 96, 8}},
                      ChunkCase{"EmptyFileInTheMiddle", 40, {30, 0, 50}, {32, 32, 48, 8}},
                      ChunkCase{"HeaderShorterThanABlock", 10, {3, 1000}, {1008, 5}},
                      ChunkCase{"WholeBlocksNeedNoFill", 32, {32}, {32, 32}},
                      ChunkCase{"HeaderLongerThanAChunk", 1050, {}, {1024, 16, 10}},
                      ChunkCase{"BigFile", 100, {1000000}, bigFileChunks()}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

TEST_F(FileSenderTest, ACloseBeforeTheTotalIsAFailureAndAfterItASuccess) {
    connect(batch(makeBytes(100, 'h'), {2000}));
    EXPECT_EQ(peer.readThrough('\f'), "file\tme\t2100\f");
    ASSERT_TRUE(peer.write("ready\f"));
    readChunk(96);
    ASSERT_TRUE(peer.write("ok\f"));
    readChunk(1024);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kFailed));
    EXPECT_FALSE(owner.hasEvent(event::kDone));
    EXPECT_EQ(owner.events().back(), event::kFailed);
}

TEST_F(FileSenderTest, AReceiverThatLeavesBeforeAnyDataIsADirectFailure) {
    connect(batch(makeBytes(100, 'h'), {10}));
    EXPECT_EQ(peer.readThrough('\f'), "file\tme\t110\f");
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDirectConnectFailed));
    EXPECT_EQ(owner.events(), (std::vector<int>{event::kConnected, event::kDirectConnectFailed}));
}

TEST_F(FileSenderTest, ARefusedConnectReportsByMode) {
    struct Case {
        Mode mode;
        int expected;
    };
    for (const Case& c : {Case{Mode::Direct, event::kDirectConnectFailed},
                          Case{Mode::SwitchedToRelay, event::kRelayConnectFailed},
                          Case{Mode::RelayStored, event::kRelayConnectFailed}}) {
        transfer::test::EventRecorder window;
        auto filled = std::make_unique<CFileMDAsyncSocket>();
        ASSERT_TRUE(filled->SetTransferInfo("peer", c.mode != Mode::Direct,
                                            c.mode == Mode::SwitchedToRelay, false, {}, 7,
                                            makeBytes(20, 'h'), 0, {}, window.handle()));
        const transfer::test::RefusingPort refusing;
        thread.run([&] {
            socket = std::move(filled);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), refusing.port());
        });
        ASSERT_TRUE(window.waitForEvent(c.expected));
        EXPECT_EQ(window.events(), std::vector<int>{c.expected});
        thread.run([&] { socket.reset(); });
    }
}

TEST_F(FileSenderTest, AFileThatCannotBeOpenedSendsErrorThenReports1007And1005) {
    connect(batchOf(makeBytes(40, 'h'), {dir.filePath("missing.bin")}));
    peer.readThrough('\f');
    ASSERT_TRUE(peer.write("ready\f"));
    readChunk(32);
    ASSERT_TRUE(peer.write("ok\f"));
    EXPECT_EQ(peer.readThrough('\f'), "error\f");
    ASSERT_TRUE(owner.waitForEvent(event::kFailedOrCancelled));
    const std::vector<int> events = owner.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], event::kFileOpenFailed);
    EXPECT_EQ(events.back(), event::kFailedOrCancelled);
    EXPECT_TRUE(peer.waitForEnd());
}

TEST_F(FileSenderTest, AFileThatCannotBeReadIsLoggedAndReports1008And1005) {
    // The process's own memory file opens but fails to read at offset 0.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    auto filled = std::make_unique<CFileMDAsyncSocket>();
    ASSERT_TRUE(filled->SetTransferInfo("peer", false, false, false, {}, 7, makeBytes(20, 'h'), 100,
                                        {unreadable}, owner.handle()));
    connect(std::move(filled));
    peer.readThrough('\f');
    ASSERT_TRUE(peer.write("ready\f"));
    readChunk(16);
    ASSERT_TRUE(peer.write("ok\f"));
    ASSERT_TRUE(owner.waitForEvent(event::kFailedOrCancelled));
    const std::vector<int> events = owner.events();
    EXPECT_EQ(events[events.size() - 2], event::kFileReadFailed);
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains(
        "[ ERROR ] CFileMDAsyncSocket::OnSend() function failed - ReadFile() is faled."));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] File Name : /proc/self/mem"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Error Code : "));
}

TEST_F(FileSenderTest, FilesShorterThanAnnouncedEndTheTransferInsteadOfWaiting) {
    struct Case {
        qsizetype fileSize;
        int expected;
    };
    // Nothing at all to send, and a stream that runs out part-way.
    for (const Case& c : {Case{0, event::kFileOpenFailed}, Case{4, event::kFileReadFailed}}) {
        transfer::test::ScriptedPeer receiver;
        transfer::test::EventRecorder window;
        const QString path =
            makeFile(QStringLiteral("short%1.bin").arg(c.fileSize), c.fileSize, 'x');
        auto filled = std::make_unique<CFileMDAsyncSocket>();
        ASSERT_TRUE(filled->SetTransferInfo("peer", false, false, false, {}, 7, QByteArray(), 50,
                                            {path}, window.handle()));
        thread.run([&] {
            socket = std::move(filled);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), receiver.port());
        });
        ASSERT_TRUE(receiver.accept());
        receiver.readThrough('\f');
        ASSERT_TRUE(receiver.write("ready\f"));
        ASSERT_TRUE(window.waitForEvent(event::kFailedOrCancelled)) << c.fileSize;
        const std::vector<int> events = window.events();
        EXPECT_EQ(events[events.size() - 2], c.expected) << c.fileSize;
        EXPECT_TRUE(receiver.waitForEnd());
        thread.run([&] { socket.reset(); });
    }
}

TEST_F(FileSenderTest, AFileThatGrewSinceItWasMeasuredNeverPassesAsTheAnnouncedStream) {
    // The receiver splits the stream by the sizes the batch announced; a
    // file that grew pushes the next file out of place.
    const QByteArray header = makeBytes(16, 'h');
    const QString grown = makeFile(QStringLiteral("grown.bin"), 1000, 'g');
    const QString next = makeFile(QStringLiteral("next.bin"), 8, 'n');
    connect(batchOf(header, {grown, next}));
    EXPECT_EQ(peer.readThrough('\f'), "file\tme\t1024\f");
    {
        QFile file(grown);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(makeBytes(8, 'x')), 8);
    }
    ASSERT_TRUE(peer.write("ready\f"));
    EXPECT_EQ(readChunk(16), header);
    ASSERT_TRUE(peer.write("ok\f"));
    // A receiver that has counted the announced total leaves.
    const QByteArray received = peer.read(1008 / 16 * 24);
    peer.close();
    ASSERT_TRUE(pollUntil([&] {
        return owner.hasEvent(event::kDone) || owner.hasEvent(event::kFailedOrCancelled) ||
               owner.hasEvent(event::kFailed);
    }));
    EXPECT_FALSE(owner.hasEvent(event::kDone)) << "a changed batch was reported as sent";
    QByteArray plain;
    EXPECT_TRUE(SeedDecryptBuffer(received.left(received.size() / 24 * 24), plain));
    EXPECT_LT(plain.size(), 1008) << "the receiver was given a whole, misplaced stream";
}

TEST_F(FileSenderTest, AnswersThatEndTheTransfer) {
    struct Case {
        QByteArray answer;
        int expected;
    };
    for (const Case& c :
         {Case{"error\f", event::kFailedOrCancelled}, Case{"bogus\tx\f", event::kFailed}}) {
        transfer::test::ScriptedPeer receiver;
        transfer::test::EventRecorder window;
        auto filled = std::make_unique<CFileMDAsyncSocket>();
        ASSERT_TRUE(filled->SetTransferInfo("peer", false, false, false, {}, 7, makeBytes(20, 'h'),
                                            0, {}, window.handle()));
        thread.run([&] {
            socket = std::move(filled);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), receiver.port());
        });
        ASSERT_TRUE(receiver.accept());
        receiver.readThrough('\f');
        ASSERT_TRUE(receiver.write(c.answer));
        ASSERT_TRUE(window.waitForEvent(c.expected)) << c.answer.constData();
        EXPECT_EQ(window.events().back(), c.expected);
        EXPECT_TRUE(receiver.waitForEnd()) << "the socket stays open";
        thread.run([&] { socket.reset(); });
    }
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains("[ ERROR ] CFileMDAsyncSocket::ProcessData() Unknown Packet"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Parameter0 : bogus"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Parameter1 : x"));
}

struct ConsentCase {
    const char* name;
    QByteArray answer;
    int expected;
};

class FileConsentTest : public FileSenderTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(FileConsentTest, TheDataWaitsForTheReceiversUser) {
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MF_ALLOW_MODE:Y"));
    const QByteArray header = makeBytes(20, 'h');
    connect(batch(header, {10}));
    EXPECT_EQ(peer.readThrough('\f'), "file\tme\t30\f");
    ASSERT_TRUE(peer.write("ready\f"));
    EXPECT_EQ(peer.readThrough('\f'), "allow_rq\tme\t30\f");
    ASSERT_TRUE(owner.waitForEvent(event::kConsentRequested));
    EXPECT_TRUE(peer.readFor(50).isEmpty()) << "data before consent";
    ASSERT_TRUE(peer.write(GetParam().answer));
    ASSERT_TRUE(owner.waitForEvent(GetParam().expected));
    if (GetParam().expected == event::kConsentRefused) {
        EXPECT_TRUE(peer.waitForEnd());
        EXPECT_EQ(owner.events().back(), event::kConsentRefused);
        return;
    }
    EXPECT_TRUE(readChunks({16, 14}) == header + sources);
}

INSTANTIATE_TEST_SUITE_P(Answers, FileConsentTest,
                         ::testing::Values(ConsentCase{"Given", "allow_ok\f", 0},
                                           ConsentCase{"Refused", "allow_no\f",
                                                       event::kConsentRefused}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RelayStoredCase {
    const char* name;
    int relayPort;
    QString reservation;
    QByteArray opener;
};

class FileRelayStoredTest : public FileSenderTest,
                            public ::testing::WithParamInterface<RelayStoredCase> {};

TEST_P(FileRelayStoredTest, TheOpenerHasNoEndMarkAndTheLastChunkIsFollowedByOne) {
    const RelayStoredCase& c = GetParam();
    CServerInfo_::SetRelayPort(c.relayPort);
    const QByteArray header = makeBytes(20, 'h');
    connect(batch(header, {100}, Mode::RelayStored, c.reservation));
    EXPECT_EQ(peer.read(c.opener.size()), c.opener);
    EXPECT_TRUE(peer.readFor(50).isEmpty()) << "the opener goes out alone";
    ASSERT_TRUE(peer.write("ready\f"));
    QByteArray stream = readChunk(16);
    // The relay's ok may carry a count; it resumes all the same.
    ASSERT_TRUE(peer.write("ok\t24\f"));
    stream += readChunk(96);
    ASSERT_TRUE(peer.write("ok\f"));
    const QByteArray last = peer.read(24 + 1);
    ASSERT_EQ(last.size(), 25);
    EXPECT_EQ(last.back(), '\f');
    QByteArray plain;
    ASSERT_TRUE(SeedDecryptBuffer(last.first(24), plain));
    stream += plain.left(8);
    EXPECT_TRUE(stream == header + sources);
    EXPECT_TRUE(peer.readFor(50).isEmpty()) << "the end mark goes out once";
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    expectProgressBeforeEnd(owner.events());
}

INSTANTIATE_TEST_SUITE_P(
    Openers, FileRelayStoredTest,
    ::testing::Values(
        RelayStoredCase{"Plain", 9000, {}, "putf\tpeer\t120"},
        RelayStoredCase{"Reserved", 9000, "2026\t1\t2\t3\t4", "putf\tpeer\t120\t2026\t1\t2\t3\t4"},
        RelayStoredCase{"Port80", 80, {}, "GET / HTTP/1.1\r\n\r\nputf\tpeer\t120"},
        RelayStoredCase{"Port8080Reserved", 8080, "2026\t12\t31\t23\t59",
                        "GET / HTTP/1.1\r\n\r\nputf\tpeer\t120\t2026\t12\t31\t23\t59"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSenderTest, ASwitchedSenderSaysHiPassesTheWelcomeOnAndOpensOnType) {
    for (const int port : {8080, 9000}) {
        SCOPED_TRACE(port);
        CServerInfo_::SetRelayPort(port);
        transfer::test::ScriptedPeer relay;
        transfer::test::EventRecorder window;
        const QByteArray header = makeBytes(20, 'h');
        auto filled = std::make_unique<CFileMDAsyncSocket>();
        ASSERT_TRUE(filled->SetTransferInfo("peer", true, true, false, {}, 7, header, 0, {},
                                            window.handle()));
        thread.run([&] {
            socket = std::move(filled);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), relay.port());
        });
        ASSERT_TRUE(relay.accept());
        const QByteArray prefix = port == 8080 ? "GET / HTTP/1.1\r\n\r\n" : "";
        EXPECT_EQ(relay.readThrough('\f'), prefix + "hi\f");
        ASSERT_TRUE(relay.write("welcome\t3000000000\f"));
        const auto welcomes = [&] {
            std::vector<transfer::test::EventRecorder::Message> found;
            for (const auto& m : window.messages()) {
                if (m.message == transfer::UM_RELAY_WELCOME)
                    found.push_back(m);
            }
            return found;
        };
        ASSERT_TRUE(pollUntil([&] { return !welcomes().empty(); }));
        EXPECT_EQ(welcomes().size(), 1u);
        EXPECT_EQ(welcomes()[0].wParam, 3000000000u);
        EXPECT_EQ(welcomes()[0].lParam, 7);
        EXPECT_TRUE(relay.readFor(50).isEmpty()) << "nothing before the peer joined";
        ASSERT_TRUE(relay.write("type\f"));
        EXPECT_EQ(relay.readThrough('\f'), "file\tme\t20\f");
        ASSERT_TRUE(relay.write("ready\f"));
        QByteArray stream = relay.read(24);
        ASSERT_TRUE(relay.write("ok\f"));
        stream += relay.read(24);
        QByteArray plain;
        ASSERT_TRUE(SeedDecryptBuffer(stream, plain));
        EXPECT_TRUE(plain.left(20) == header);
        relay.close();
        ASSERT_TRUE(window.waitForEvent(event::kDone));
        thread.run([&] { socket.reset(); });
    }
}

TEST_F(FileSenderTest, TotalsThatAWindowsPeerCannotReadAreRefused) {
    struct Case {
        quint64 fileSizeSum;
        bool accepted;
    };
    const QByteArray header = makeBytes(20, 'h');
    for (const Case& c : {Case{0xFFFFFFFFull - 20, true}, Case{0xFFFFFFFFull - 19, false},
                          Case{0xFFFFFFFFFFFFFFF0ull, false}}) {
        CFileMDAsyncSocket filled;
        EXPECT_EQ(filled.SetTransferInfo("peer", false, false, false, {}, 7, header, c.fileSizeSum,
                                         {}, owner.handle()),
                  c.accepted)
            << c.fileSizeSum;
    }
    EXPECT_TRUE(log.contents().contains(
        "[ ERROR ] CFileMDAsyncSocket::SetTransferInfo() function failed - Total size 4294967296"));
}

}  // namespace

namespace {

using transfer::test::DistinctPieces;
using transfer::test::SerialChunks;
using transfer::test::SerialStream;

class FileStreamTest : public FileSenderTest {
protected:
    // A batch of a 100-byte header and one file of `size` bytes, connected
    // and answered "ready"; the stream's chunks.
    SerialStream StartBig(qsizetype size) {
        const QByteArray header = makeBytes(100, 'h');
        const QByteArray content = DistinctPieces(size, 11);
        bigPath = dir.filePath(QStringLiteral("big.bin"));
        QFile file(bigPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        connect(batchOf(header, {bigPath}));
        peer.readThrough('\f');
        EXPECT_TRUE(peer.write("ready\f"));
        return SerialChunks({header, content});
    }
    QString bigPath;
};

// Many "ok" at once: the chunks made ahead on the workers go out as far as
// they were asked for, in stream order, byte for byte those of a serial
// sender, and not one more.
TEST_F(FileStreamTest, ChunksAskedForAtOnceGoOutInStreamOrderAndNoMore) {
    const SerialStream chunks = StartBig(4 * 1024 * 1024 + 333);
    const std::size_t asked = chunks.cipher.size() - 10;
    // "ready" asked for the first chunk; these for the others but ten.
    ASSERT_TRUE(peer.write(QByteArray("ok\f").repeated(static_cast<qsizetype>(asked) - 1)));
    const QByteArray head = chunks.Text(0, asked);
    const QByteArray text = peer.read(head.size());
    ASSERT_EQ(text.size(), head.size());
    EXPECT_TRUE(text == head) << "the chunks differ from a serial sender's";
    EXPECT_TRUE(peer.readFor(200).isEmpty()) << "chunks went out that were not asked for";
    ASSERT_TRUE(peer.write(QByteArray("ok\f").repeated(10)));
    const QByteArray tail = chunks.Text(asked);
    EXPECT_TRUE(peer.read(tail.size()) == tail);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    expectProgressBeforeEnd(owner.events());
}

// A network that takes no more holds the rest of the stream without
// holding the socket thread, which goes on with other work; once the
// receiver reads, the stream goes on whole and in order.
TEST_F(FileStreamTest, AFullNetworkHoldsTheRestAndTheSocketThreadStaysFree) {
    ASSERT_TRUE(transfer::test::ShrinkBuffersOfPort(static_cast<unsigned>(peer.port()), SO_RCVBUF));
    const SerialStream chunks = StartBig(2 * 1024 * 1024);
    unsigned port = 0;
    thread.run([&] {
        QString address;
        ASSERT_TRUE(socket->GetSockName(address, port));
        ASSERT_TRUE(transfer::test::ShrinkBuffersOfPort(port, SO_SNDBUF));
    });
    ASSERT_TRUE(
        peer.write(QByteArray("ok\f").repeated(static_cast<qsizetype>(chunks.cipher.size()))));
    // Nothing is read meanwhile: the network is full long before the end.
    // Call after call runs on the socket thread all the same, also once the
    // few chunks that a nearly full network still takes are in it.
    ASSERT_TRUE(pollUntil([&] { return transfer::test::SendBufferFullOfPort(port); }));
    std::vector<std::shared_ptr<std::atomic<bool>>> calls;
    for (int call = 0; call < 8; ++call) {
        calls.push_back(std::make_shared<std::atomic<bool>>(false));
        thread.post([] {}, calls.back());
        if (!pollUntil([&] { return calls.back()->load(); }, 5000)) {
            ADD_FAILURE() << "the socket thread waits for the network at call " << call;
            break;
        }
    }
    EXPECT_FALSE(owner.hasEvent(99)) << "the network took the whole stream";
    const QByteArray whole = chunks.Text();
    const QByteArray text = peer.read(whole.size());
    ASSERT_TRUE(pollUntil([&] { return calls.back()->load(); }));
    ASSERT_EQ(text.size(), whole.size());
    EXPECT_TRUE(text == whole);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
}

// The manager's cancel while batches are being read and enciphered: the
// chunks asked for before it went out whole, nothing follows it, the end
// is 1005 after the progress, and the file is closed.
TEST_F(FileStreamTest, ACancelMidBatchEndsTheStreamAndClosesTheFile) {
    const SerialStream chunks = StartBig(8 * 1024 * 1024);
    ASSERT_TRUE(peer.write(QByteArray("ok\f").repeated(99)));
    const QByteArray asked = chunks.Text(0, 100);
    EXPECT_TRUE(peer.read(asked.size()) == asked);
    thread.run([&] {
        socket->AsyncSelect(CAsyncSocketEx::FD_CLOSE);
        socket->Finish(false, -1);
    });
    QByteArray rest;
    EXPECT_TRUE(peer.waitForEnd(&rest));
    EXPECT_TRUE(rest.isEmpty()) << "data went on after the cancel";
    ASSERT_TRUE(owner.waitForEvent(event::kFailedOrCancelled));
    EXPECT_EQ(owner.events().back(), event::kFailedOrCancelled);
    EXPECT_FALSE(owner.hasEvent(event::kDone));
    expectProgressBeforeEnd(owner.events());
    EXPECT_TRUE(pollUntil([&] { return transfer::test::OpenDescriptorsOn(bigPath) == 0; }))
        << "the cancelled stream keeps its file open";
}

}  // namespace
