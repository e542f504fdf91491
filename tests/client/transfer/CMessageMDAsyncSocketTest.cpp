#include <memory>
#include <vector>

#include <QFileInfo>

#include <gtest/gtest.h>

#include "client/transfer/CMessageMDAsyncSocket.h"
#include "tests/client/transfer/SenderTestFixture.h"

namespace {

using transfer::test::SenderTestFixture;
namespace event = transfer::event;

class CMessageMDAsyncSocketTest : public SenderTestFixture {
protected:
    std::unique_ptr<CMessageMDAsyncSocket> note(const QByteArray& header,
                                                const QStringList& attachments = {},
                                                bool relay = false) {
        quint64 total = static_cast<quint64>(header.size());
        for (const QString& path : attachments)
            total += static_cast<quint64>(QFileInfo(path).size());
        auto socket = std::make_unique<CMessageMDAsyncSocket>();
        EXPECT_TRUE(socket->SetTransferInfo(QStringLiteral("peer"), relay, false, false, {}, 3,
                                            header, total, attachments, owner.handle()));
        return socket;
    }
};

TEST_F(CMessageMDAsyncSocketTest, ATenByteNoteGoesOutAsOneBlock) {
    const QByteArray header = makeBytes(10, 'n');
    connect(note(header));
    EXPECT_EQ(peer.readThrough('\f'), "msg\tme\t10\f");
    ASSERT_TRUE(peer.write("ready\f"));
    EXPECT_TRUE(readChunk(10) == header);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    EXPECT_EQ(owner.events(), (std::vector<int>{event::kConnected, 0, 99, event::kDone}));
}

TEST_F(CMessageMDAsyncSocketTest, ANoteWithoutAttachmentsIsCutOnlyWhereItIsLongerThanABlock) {
    struct Case {
        qsizetype header;
        std::vector<qsizetype> chunks;
    };
    for (const Case& c :
         {Case{16, {16}}, Case{17, {16, 1}}, Case{1030, {1024, 6}}, Case{2048, {1024, 1024}}}) {
        SCOPED_TRACE(c.header);
        transfer::test::ScriptedPeer receiver;
        transfer::test::EventRecorder window;
        const QByteArray header = makeBytes(c.header, 'n');
        auto filled = std::make_unique<CMessageMDAsyncSocket>();
        ASSERT_TRUE(filled->SetTransferInfo("peer", false, false, false, {}, 3, header,
                                            static_cast<quint64>(c.header), {}, window.handle()));
        thread.run([&] {
            socket = std::move(filled);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), receiver.port());
        });
        ASSERT_TRUE(receiver.accept());
        receiver.readThrough('\f');
        ASSERT_TRUE(receiver.write("ready\f"));
        QByteArray stream;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            const qsizetype cipherBytes = (c.chunks[i] + 15) / 16 * 24;
            const QByteArray cipher = receiver.read(cipherBytes);
            ASSERT_EQ(cipher.size(), cipherBytes);
            EXPECT_TRUE(receiver.readFor(0).isEmpty());
            QByteArray plain;
            ASSERT_TRUE(SeedDecryptBuffer(cipher, plain));
            stream += plain.left(c.chunks[i]);
            if (i + 1 < c.chunks.size()) {
                ASSERT_TRUE(receiver.write("ok\f"));
            }
        }
        EXPECT_TRUE(stream == header);
        receiver.close();
        ASSERT_TRUE(window.waitForEvent(event::kDone));
        thread.run([&] { socket.reset(); });
    }
}

TEST_F(CMessageMDAsyncSocketTest, AttachmentsFollowTheHeaderInTheSameStream) {
    const QByteArray header = makeBytes(20, 'n');
    const QString first = makeFile("a.txt", 5, 'a');
    const QString second = makeFile("b.txt", 40, 'b');
    connect(note(header, {first, second}));
    EXPECT_EQ(peer.readThrough('\f'), "msg\tme\t65\f");
    ASSERT_TRUE(peer.write("ready\f"));
    EXPECT_TRUE(readChunks({16, 48, 1}) == header + sources);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    expectProgressBeforeEnd(owner.events());
}

TEST_F(CMessageMDAsyncSocketTest, ConsentAsksOnlyForANoteWithAttachments) {
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MF_ALLOW_MODE:Y"));
    struct Case {
        bool withAttachment;
        QByteArray request;
    };
    for (const Case& c : {Case{false, "allow_pass\tme\t10\f"}, Case{true, "allow_rq\tme\t13\f"}}) {
        transfer::test::ScriptedPeer receiver;
        transfer::test::EventRecorder window;
        QStringList attachments;
        if (c.withAttachment)
            attachments << makeFile("c.txt", 3, 'c');
        auto filled = std::make_unique<CMessageMDAsyncSocket>();
        ASSERT_TRUE(filled->SetTransferInfo("peer", false, false, false, {}, 3, makeBytes(10, 'n'),
                                            c.withAttachment ? 13 : 10, attachments,
                                            window.handle()));
        thread.run([&] {
            socket = std::move(filled);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), receiver.port());
        });
        ASSERT_TRUE(receiver.accept());
        receiver.readThrough('\f');
        ASSERT_TRUE(receiver.write("ready\f"));
        EXPECT_EQ(receiver.readThrough('\f'), c.request);
        ASSERT_TRUE(window.waitForEvent(event::kConsentRequested));
        ASSERT_TRUE(receiver.write("allow_no\f"));
        ASSERT_TRUE(window.waitForEvent(event::kConsentRefused));
        thread.run([&] { socket.reset(); });
    }
}

TEST_F(CMessageMDAsyncSocketTest, ARelayStoredNoteUsesPutmAndEndsWithOneFormFeed) {
    CServerInfo_::SetRelayPort(80);
    const QByteArray header = makeBytes(30, 'n');
    connect(note(header, {}, true));
    const QByteArray opener = "GET / HTTP/1.1\r\n\r\nputm\tpeer\t30";
    EXPECT_EQ(peer.read(opener.size()), opener);
    EXPECT_TRUE(peer.readFor(50).isEmpty());
    ASSERT_TRUE(peer.write("ready\f"));
    QByteArray stream = readChunk(16);
    ASSERT_TRUE(peer.write("ok\f"));
    const QByteArray last = peer.read(25);
    ASSERT_EQ(last.size(), 25);
    EXPECT_EQ(last.back(), '\f');
    QByteArray plain;
    ASSERT_TRUE(SeedDecryptBuffer(last.first(24), plain));
    EXPECT_TRUE(stream + plain.left(14) == header);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
}

TEST_F(CMessageMDAsyncSocketTest, AnUnknownPacketIsLoggedUnderTheNoteSendersName) {
    connect(note(makeBytes(10, 'n')));
    peer.readThrough('\f');
    ASSERT_TRUE(peer.write("what\f"));
    ASSERT_TRUE(owner.waitForEvent(event::kFailed));
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains("[ ERROR ] CMessageMDAsyncSocket::ProcessData() Unknown Packet"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Parameter0 : what"));
}

TEST_F(CMessageMDAsyncSocketTest, ATotalOf4GiBIsRefused) {
    CMessageMDAsyncSocket filled;
    EXPECT_FALSE(filled.SetTransferInfo("peer", false, false, false, {}, 3, makeBytes(10, 'n'),
                                        0x100000000ull, {}, owner.handle()));
    EXPECT_TRUE(filled.SetTransferInfo("peer", false, false, false, {}, 3, makeBytes(10, 'n'),
                                       0xFFFFFFFFull, {}, owner.handle()));
    EXPECT_TRUE(
        log.contents().contains("CMessageMDAsyncSocket::SetTransferInfo() function failed"));
}

}  // namespace
