#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include "client/transfer/CMDAsyncSocket.h"
#include "tests/client/transfer/TransferTestSupport.h"

namespace {

using transfer::test::EventRecorder;
using transfer::test::pollUntil;
using transfer::test::ScriptedPeer;
using transfer::test::SocketThread;

// What a sending socket's packet handling and endings saw.
struct Journal {
    void add(const QString& entry) {
        std::lock_guard guard(lock);
        entries << entry;
    }
    QStringList all() {
        std::lock_guard guard(lock);
        return entries;
    }
    bool has(const QString& entry) { return all().contains(entry); }

    std::mutex lock;
    QStringList entries;
};

// A packet "stop" finishes the transfer; "raw" switches raw mode on.
template <typename Base>
class JournalSocket : public Base {
public:
    explicit JournalSocket(Journal& journal) : journal_(journal) {}
    QString GetSocketClassName() const override { return QStringLiteral("JournalSocket"); }
    void Finish(bool bSuccess, int nReason) override {
        journal_.add(QStringLiteral("finish %1 %2").arg(bSuccess).arg(nReason));
        this->Close();
    }
    void ProcessData(const QStringList& fields) override {
        journal_.add(fields.join(u'|'));
        if (fields.front() == u"stop")
            Finish(false, 0);
        if constexpr (std::is_same_v<Base, CMDAsyncSocketEx>) {
            if (fields.front() == u"raw")
                this->m_bRawMode = true;
        }
    }
    void Post(int code) const { this->PostEvent(code); }
    void Owner(platform::WindowHandle owner, std::intptr_t data) {
        this->m_hOwnerWnd = owner;
        this->m_nOwnerData = data;
    }

protected:
    void OnClose(int error) override { journal_.add(QStringLiteral("close %1").arg(error)); }

private:
    Journal& journal_;
};

class RawJournalSocket : public JournalSocket<CMDAsyncSocketEx> {
public:
    using JournalSocket::JournalSocket;
    void OnRawData(QByteArray& buffer) override {
        std::lock_guard guard(lock);
        raw += buffer;
        buffer.clear();
    }
    QByteArray rawBytes() {
        std::lock_guard guard(lock);
        return raw;
    }

private:
    std::mutex lock;
    QByteArray raw;
};

template <typename Socket>
class Connected {
public:
    Connected(SocketThread& thread, Journal& journal) : thread_(thread) {
        thread_.run([&] {
            socket = std::make_unique<Socket>(journal);
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), peer.port());
        });
        EXPECT_TRUE(peer.accept());
    }
    ~Connected() {
        thread_.run([&] { socket.reset(); });
    }

    ScriptedPeer peer;
    std::unique_ptr<Socket> socket;

private:
    SocketThread& thread_;
};

class CMDAsyncSocketTest : public ::testing::Test {
protected:
    SocketThread thread;
    Journal journal;
};

TEST_F(CMDAsyncSocketTest, PacketsSplitAcrossReadsReachProcessDataWhole) {
    Connected<JournalSocket<CMDAsyncSocket>> link(thread, journal);
    ASSERT_TRUE(link.peer.write("rea"));
    QThread::msleep(30);
    ASSERT_TRUE(link.peer.write(QByteArray("dy\f\fok\t5\t\f")));
    ASSERT_TRUE(pollUntil([&] { return journal.all().size() == 2; }));
    EXPECT_EQ(journal.all(), (QStringList{"ready", "ok|5"}));
    EXPECT_TRUE(link.socket->IsAnswered());
}

TEST_F(CMDAsyncSocketTest, AnswerMarkIsSetOnlyByReadyOrError) {
    struct Case {
        QByteArray packet;
        bool answered;
    };
    const std::vector<Case> cases = {
        {"ready\f", true}, {"error\f", true}, {"ok\f", false}, {"welcome\t7\f", false}};
    for (const Case& c : cases) {
        Journal own;
        Connected<JournalSocket<CMDAsyncSocket>> link(thread, own);
        ASSERT_TRUE(link.peer.write(c.packet));
        ASSERT_TRUE(pollUntil([&] { return own.all().size() == 1; })) << c.packet.constData();
        EXPECT_EQ(link.socket->IsAnswered(), c.answered) << c.packet.constData();
    }
}

TEST_F(CMDAsyncSocketTest, PacketsAfterOneThatEndedTheTransferAreDropped) {
    Connected<JournalSocket<CMDAsyncSocket>> link(thread, journal);
    ASSERT_TRUE(link.peer.write("stop\fready\f"));
    ASSERT_TRUE(pollUntil([&] { return journal.has("finish 0 0"); }));
    QThread::msleep(50);
    EXPECT_EQ(journal.all(), (QStringList{"stop", "finish 0 0"}));
}

TEST_F(CMDAsyncSocketTest, TextThatNeverEndsAPacketEndsTheTransfer) {
    Connected<JournalSocket<CMDAsyncSocket>> link(thread, journal);
    const QByteArray endless(CMDAsyncSocket::kMaxPendingPacketBytes + 10, 'x');
    ASSERT_TRUE(link.peer.write(endless));
    ASSERT_TRUE(pollUntil([&] { return journal.has("finish 0 0"); }));
    EXPECT_EQ(journal.all(), QStringList{"finish 0 0"});
}

TEST_F(CMDAsyncSocketTest, RawModeTakesTheRestOfTheSameReadUnsplit) {
    Connected<RawJournalSocket> link(thread, journal);
    // The switching packet and raw bytes holding FORM FEEDs in one write.
    ASSERT_TRUE(link.peer.write(QByteArray("ok\fraw\t0\t7\fab\fc\td\f")));
    ASSERT_TRUE(pollUntil([&] { return link.socket->rawBytes() == "ab\fc\td\f"; }))
        << link.socket->rawBytes().constData();
    ASSERT_TRUE(link.peer.write(QByteArray("\fmore")));
    ASSERT_TRUE(pollUntil([&] { return link.socket->rawBytes() == "ab\fc\td\f\fmore"; }));
    EXPECT_EQ(journal.all(), (QStringList{"ok", "raw|0|7"}));
}

TEST_F(CMDAsyncSocketTest, AResetIsACloseForTheBaseAndAFailureInRawCapableSockets) {
    {
        Connected<JournalSocket<CMDAsyncSocket>> link(thread, journal);
        ASSERT_TRUE(link.peer.write("ok\f"));
        ASSERT_TRUE(pollUntil([&] { return journal.has("ok"); }));
        // Unread bytes at the peer make its close a reset.
        link.peer.reset();
        ASSERT_TRUE(pollUntil([&] {
            return journal.has(QStringLiteral("close %1").arg(CAsyncSocketEx::WSAECONNRESET));
        })) << journal.all().join(u',').toStdString();
        EXPECT_FALSE(journal.has("finish 0 0"));
    }
    Journal raw;
    Connected<RawJournalSocket> link(thread, raw);
    link.peer.reset();
    ASSERT_TRUE(pollUntil([&] { return raw.has("finish 0 0"); }))
        << raw.all().join(u',').toStdString();
}

TEST_F(CMDAsyncSocketTest, SendWaitsUntilEveryByteIsOut) {
    Connected<JournalSocket<CMDAsyncSocket>> link(thread, journal);
    // Far more than the socket buffers hold, so the send must wait for room.
    QByteArray big(8 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    std::atomic<int> result{0};
    std::thread sender([&] {
        thread.run(
            [&] { result = link.socket->Send(big.constData(), static_cast<int>(big.size())); });
    });
    const QByteArray got = link.peer.read(big.size());
    sender.join();
    EXPECT_EQ(result.load(), big.size());
    EXPECT_TRUE(got == big);
}

TEST_F(CMDAsyncSocketTest, EventsArePostedToTheOwnerWithTheOwnerData) {
    EventRecorder owner;
    Connected<JournalSocket<CMDAsyncSocket>> link(thread, journal);
    thread.run([&] {
        link.socket->Owner(owner.handle(), 42);
        link.socket->Post(1001);
    });
    ASSERT_TRUE(owner.waitForEvent(1001));
    const auto messages = owner.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, transfer::UM_TRANSFER_EVENT);
    EXPECT_EQ(messages[0].lParam, 42);
}

}  // namespace
