#pragma once
// A sending socket on the test socket thread, connected to a scripted peer,
// with its owner window recording the events; the own id is "me" and the
// relay port 9000 unless a test sets another.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/CMDAsyncSocket.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/TextCipher.h"
#include "tests/client/transfer/TransferTestSupport.h"

namespace transfer::test {

class SenderTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CServerInfo_::SetRelayPort(9000);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        thread.run([this] { socket.reset(); });
        CDBEmulator::Instance().Clear();
    }

    // Takes the socket to the socket thread and connects it to the peer.
    void connect(std::unique_ptr<CMDAsyncSocket> filled) {
        thread.run([&] {
            socket = std::move(filled);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), peer.port());
        });
        ASSERT_TRUE(peer.accept());
    }

    // A file of `size` bytes that no other file of the test repeats.
    QString makeFile(const QString& name, qsizetype size, char seed) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(seed + i * 31 + i / 251);
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        sources += bytes;
        return path;
    }
    static QByteArray makeBytes(qsizetype size, char seed) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(seed ^ (i * 13));
        return bytes;
    }

    // Reads one enciphered chunk of `plainBytes` and checks that it came
    // alone: nothing more waits behind it.
    QByteArray readChunk(qsizetype plainBytes) {
        const qsizetype cipherBytes = (plainBytes + 15) / 16 * 24;
        const QByteArray cipher = peer.read(cipherBytes);
        EXPECT_EQ(cipher.size(), cipherBytes);
        EXPECT_TRUE(peer.readFor(0).isEmpty()) << "more than one chunk of " << plainBytes;
        QByteArray plain;
        EXPECT_TRUE(SeedDecryptBuffer(cipher, plain));
        return plain.left(plainBytes);
    }

    // Reads the chunks of the table, answering "ok" between them; the
    // deciphered stream.
    QByteArray readChunks(const std::vector<qsizetype>& chunks) {
        QByteArray stream;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            stream += readChunk(chunks[i]);
            if (i + 1 < chunks.size()) {
                EXPECT_TRUE(peer.write("ok\f"));
            }
            if (HasFailure())
                break;
        }
        return stream;
    }

    // Progress only climbs, stays below 100 and comes before the end.
    static void expectProgressBeforeEnd(const std::vector<int>& events) {
        int last = -1;
        bool ended = false;
        for (int event : events) {
            if (event < 100) {
                EXPECT_FALSE(ended) << "progress after the end";
                EXPECT_GE(event, last);
                last = event;
            } else if (event == 100 || (event >= 1004 && event <= 1012)) {
                ended = true;
            }
        }
    }

    QTemporaryDir dir;
    QByteArray sources;  // the files' bytes in the order made
    LogFileCapture log;
    SocketThread thread;
    EventRecorder owner;
    ScriptedPeer peer;
    std::unique_ptr<CMDAsyncSocket> socket;
};

}  // namespace transfer::test
