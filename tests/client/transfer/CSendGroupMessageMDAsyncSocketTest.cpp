#include <algorithm>

#include <QFile>

#include <gtest/gtest.h>

#include "client/transfer/CSendGroupMessageMDAsyncSocket.h"
#include "core/CServerInfo_.h"
#include "tests/client/transfer/GroupMessageTestFolders.h"
#include "tests/client/transfer/TransferTestSupport.h"

namespace {

using transfer::test::EventRecorder;
using transfer::test::LogFileCapture;
using transfer::test::ScriptedPeer;
using transfer::test::SocketThread;

constexpr std::intptr_t kAttachmentIndex = 3;

class CSendGroupMessageMDAsyncSocketTest : public transfer::test::GroupMessageTestFolders {
protected:
    void SetUp() override {
        GroupMessageTestFolders::SetUp();
        CServerInfo_::SetRelayPort(peer_.port());
    }
    void TearDown() override {
        thread_.run([this] { delete socket_; });
    }

    // Fills the socket for the file and connects it; false when
    // SetTransferInfo refused.
    bool start(const QString& path) {
        bool filled = false;
        thread_.run([&] {
            socket_ = new CSendGroupMessageMDAsyncSocket;
            filled = socket_->SetTransferInfo(QStringLiteral("GM7"), QStringLiteral("시안.pdf"),
                                              path, kAttachmentIndex, owner_.handle());
            if (filled && socket_->Create())
                socket_->Connect(QStringLiteral("127.0.0.1"), peer_.port());
        });
        return filled;
    }
    QString fileOf(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("attachment.bin"));
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Accepts and checks the opener: the word, key and name, no size.
    void expectOpener() {
        ASSERT_TRUE(peer_.accept());
        const QByteArray opener = QByteArray("PUTA\tGM7\t") + "\xBD\xC3\xBE\xC8.pdf";
        EXPECT_EQ(peer_.read(opener.size()), opener);
    }
    bool ownerDataAlwaysTheIndex() const {
        for (const auto& m : owner_.messages()) {
            if (m.lParam != kAttachmentIndex)
                return false;
        }
        return true;
    }

    SocketThread thread_;
    ScriptedPeer peer_;
    EventRecorder owner_;
    CSendGroupMessageMDAsyncSocket* socket_ = nullptr;
};

TEST_F(CSendGroupMessageMDAsyncSocketTest, PiecesFollowReadyAndEachOkThenFinish) {
    QByteArray content;
    for (int i = 0; i < 2500; ++i)
        content += static_cast<char>(i % 251);
    ASSERT_TRUE(start(fileOf(content)));
    expectOpener();
    EXPECT_EQ(peer_.readFor(100), QByteArray()) << "nothing before ready";
    ASSERT_TRUE(peer_.write("ready\f"));
    EXPECT_EQ(peer_.read(1024), content.mid(0, 1024));
    EXPECT_EQ(peer_.readFor(100), QByteArray()) << "the next piece waits for ok";
    ASSERT_TRUE(peer_.write("ok\f"));
    EXPECT_EQ(peer_.read(1024), content.mid(1024, 1024));
    ASSERT_TRUE(peer_.write("ok\t2048\f"));
    // The last piece and the end mark without another "ok".
    EXPECT_EQ(peer_.read(452 + 7), content.mid(2048) + "finish\f");
    peer_.close();
    ASSERT_TRUE(owner_.waitForEvent(100));
    EXPECT_EQ(owner_.events(), (std::vector<int>{1001, 0, 40, 81, 99, 100}));
    EXPECT_TRUE(ownerDataAlwaysTheIndex());
}

TEST_F(CSendGroupMessageMDAsyncSocketTest, EmptyFileSendsFinishRightAfterReady) {
    ASSERT_TRUE(start(fileOf({})));
    expectOpener();
    ASSERT_TRUE(peer_.write("ready\f"));
    EXPECT_EQ(peer_.readThrough('\f'), QByteArray("finish\f"));
    peer_.close();
    ASSERT_TRUE(owner_.waitForEvent(100));
    EXPECT_EQ(owner_.events(), (std::vector<int>{1001, 0, 100}));
}

TEST_F(CSendGroupMessageMDAsyncSocketTest, EndingsBeforeTheLastByte) {
    struct Case {
        const char* name;
        QByteArray relaySays;  // empty: the relay closes
        int code;
    };
    const Case cases[] = {
        {"relay error", "error\f", 1005},
        {"relay closes early", {}, 1004},
        {"unknown packet", "what\f", 1004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFileCapture log;
        SocketThread thread;
        ScriptedPeer peer;
        EventRecorder owner;
        CServerInfo_::SetRelayPort(peer.port());
        CSendGroupMessageMDAsyncSocket* socket = nullptr;
        const QString path = fileOf(QByteArray(3000, 'q'));
        thread.run([&] {
            socket = new CSendGroupMessageMDAsyncSocket;
            ASSERT_TRUE(socket->SetTransferInfo(QStringLiteral("GM7"), QStringLiteral("a.bin"),
                                                path, kAttachmentIndex, owner.handle()));
            socket->Create();
            socket->Connect(QStringLiteral("127.0.0.1"), peer.port());
        });
        ASSERT_TRUE(peer.accept());
        EXPECT_EQ(peer.read(14), QByteArray("PUTA\tGM7\ta.bin"));
        ASSERT_TRUE(peer.write("ready\f"));
        EXPECT_EQ(peer.read(1024).size(), 1024);
        if (c.relaySays.isEmpty())
            peer.close();
        else
            ASSERT_TRUE(peer.write(c.relaySays));
        ASSERT_TRUE(owner.waitForEvent(c.code));
        EXPECT_FALSE(owner.hasEvent(100));
        if (c.code == 1004 && !c.relaySays.isEmpty()) {
            EXPECT_TRUE(log.contents().contains(
                "[ ERROR ] CSendGroupMessageMDAsyncSocket::ProcessData() Unknown Packet"));
        }
        thread.run([&] { delete socket; });
    }
}

TEST_F(CSendGroupMessageMDAsyncSocketTest, FileThatCannotBeOpenedIsRefused) {
    EXPECT_FALSE(start(dir_.filePath(QStringLiteral("missing.bin"))));
}

TEST_F(CSendGroupMessageMDAsyncSocketTest, FileAboveTheRelaysCountIsRefused) {
    LogFileCapture log;
    struct Case {
        qint64 size;
        bool accepted;
    };
    for (const Case& c : {Case{2147483647, true}, Case{2147483648, false}}) {
        SCOPED_TRACE(c.size);
        // Sparse: no disk is spent on the length.
        const QString path = dir_.filePath(QStringLiteral("big%1.bin").arg(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        CSendGroupMessageMDAsyncSocket socket;
        EXPECT_EQ(socket.SetTransferInfo(QStringLiteral("GM7"), QStringLiteral("big.bin"), path,
                                         kAttachmentIndex, {}),
                  c.accepted);
    }
    EXPECT_TRUE(log.contents().contains("too large (2147483648 bytes"));
}

TEST_F(CSendGroupMessageMDAsyncSocketTest, FileThatShrankFailsWithReadError) {
    const QString path = fileOf(QByteArray(3000, 'r'));
    ASSERT_TRUE(start(path));
    expectOpener();
    ASSERT_TRUE(QFile::resize(path, 1500));
    ASSERT_TRUE(peer_.write("ready\f"));
    // The first piece goes out; reading the second finds the file short.
    EXPECT_EQ(peer_.read(1024).size(), 1024);
    EXPECT_EQ(peer_.readThrough('\f'), QByteArray("error\f"));
    ASSERT_TRUE(owner_.waitForEvent(1005));
    const std::vector<int> events = owner_.events();
    EXPECT_EQ(events.back(), 1005);
    EXPECT_NE(std::find(events.begin(), events.end(), 1008), events.end());
}

}  // namespace
