#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "client/transfer/CRcvGroupMessageMDAsyncSocket.h"
#include "core/CServerInfo_.h"
#include "tests/client/transfer/GroupMessageTestFolders.h"
#include "tests/client/transfer/TransferTestSupport.h"

namespace {

using transfer::test::LogFileCapture;
using transfer::test::pollUntil;
using transfer::test::ScriptedPeer;
using transfer::test::SocketThread;

constexpr int kRequestNumber = 4711;

// The codes a download reported to the queue, with the owner data it gave.
class Reports {
public:
    CRcvGroupMessageMDAsyncSocket::ProgressSink sink() {
        return [this](int code, std::intptr_t ownerData) {
            std::lock_guard guard(lock_);
            codes_.push_back(code);
            if (ownerData != kRequestNumber)
                wrongOwnerData_ = true;
        };
    }
    std::vector<int> codes() const {
        std::lock_guard guard(lock_);
        return codes_;
    }
    bool waitFor(int code) const {
        return pollUntil([&] {
            for (int seen : codes()) {
                if (seen == code)
                    return true;
            }
            return false;
        });
    }
    bool wrongOwnerData() const {
        std::lock_guard guard(lock_);
        return wrongOwnerData_;
    }

private:
    mutable std::mutex lock_;
    std::vector<int> codes_;
    bool wrongOwnerData_ = false;
};

// One download socket on the socket thread, deleted there.
class Download {
public:
    Download(SocketThread& thread, const QString& key, const QString& name)
        : thread_(thread), key_(key), name_(name) {}
    ~Download() {
        thread_.run([this] { delete socket_; });
    }

    // Fills the socket and starts connecting it to the port; false when
    // SetTransferInfo refused.
    bool start(int port) {
        bool filled = false;
        thread_.run([&] {
            socket_ = new CRcvGroupMessageMDAsyncSocket;
            socket_->SetProgressSink(reports.sink());
            filled = socket_->SetTransferInfo(key_, name_, kRequestNumber, {});
            if (filled && socket_->Create())
                socket_->Connect(QStringLiteral("127.0.0.1"), port);
        });
        targetPath_ = socket_->GetTargetPath();
        return filled;
    }
    QString targetPath() const { return targetPath_; }
    // What the transfer manager does when it gives a connection up.
    void endFromManager() {
        thread_.run([this] {
            socket_->AsyncSelect(CAsyncSocketEx::FD_CLOSE);
            socket_->Finish(false, -1);
        });
    }

    Reports reports;

private:
    SocketThread& thread_;
    QString key_;
    QString name_;
    CRcvGroupMessageMDAsyncSocket* socket_ = nullptr;
    QString targetPath_;
};

class CRcvGroupMessageMDAsyncSocketTest : public transfer::test::GroupMessageTestFolders {
protected:
    void SetUp() override {
        GroupMessageTestFolders::SetUp();
        CServerInfo_::SetRelayPort(peer_.port());
    }

    // Accepts the download's connection and reads its opener.
    void expectOpener(const QByteArray& opener) {
        ASSERT_TRUE(peer_.accept());
        EXPECT_EQ(peer_.read(opener.size()), opener);
    }
    // The relay's "ready" with the size, and the client's "ready" back.
    void announce(const QByteArray& size) {
        ASSERT_TRUE(peer_.write("ready\t0\t" + size + "\f"));
        EXPECT_EQ(peer_.readThrough('\f'), QByteArray("ready\f"));
    }

    // A whole download of the attachment on a connection of its own; the
    // file it made.
    QString fetch(const QString& key, const QString& name, const QByteArray& content) {
        SocketThread thread;
        ScriptedPeer peer;
        CServerInfo_::SetRelayPort(peer.port());
        Download download(thread, key, name);
        EXPECT_TRUE(download.start(peer.port()));
        EXPECT_TRUE(peer.accept());
        const QByteArray opener = "GETA\t" + key.toUtf8() + "\t" + name.toUtf8();
        EXPECT_EQ(peer.read(opener.size()), opener);
        EXPECT_TRUE(peer.write("ready\t0\t" + QByteArray::number(content.size()) + "\f"));
        EXPECT_EQ(peer.readThrough('\f'), QByteArray("ready\f"));
        EXPECT_TRUE(peer.write(content));
        EXPECT_TRUE(download.reports.waitFor(100));
        EXPECT_EQ(readFile(download.targetPath()), content);
        CServerInfo_::SetRelayPort(peer_.port());
        return download.targetPath();
    }

    SocketThread thread_;
    ScriptedPeer peer_;
};

TEST_F(CRcvGroupMessageMDAsyncSocketTest, AttachmentNotOnTheRelayLeavesNoFile) {
    // An earlier download of the same attachment stays where it is.
    const QString earlier =
        fetch(QStringLiteral("GM20240101"), QStringLiteral("report.txt"), "earlier download");
    Download download(thread_, QStringLiteral("GM20240101"), QStringLiteral("report.txt"));
    ASSERT_TRUE(download.start(peer_.port()));
    expectOpener("GETA\tGM20240101\treport.txt");
    ASSERT_TRUE(peer_.write("no\f"));
    ASSERT_TRUE(download.reports.waitFor(1010));
    EXPECT_EQ(download.reports.codes(), (std::vector<int>{1001, 1010}));
    EXPECT_FALSE(QFileInfo::exists(download.targetPath()));
    EXPECT_EQ(readFile(earlier), QByteArray("earlier download"));
    EXPECT_TRUE(peer_.waitForEnd());
    EXPECT_FALSE(download.reports.wrongOwnerData());
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, EachReadShortOfTheSizeIsAcknowledgedWithTheCount) {
    Download download(thread_, QStringLiteral("GM1"), QStringLiteral("plan.bin"));
    ASSERT_TRUE(download.start(peer_.port()));
    expectOpener("GETA\tGM1\tplan.bin");
    announce("3000");
    QByteArray sent;
    for (char fill : {'a', '\f', 'c'}) {
        // Raw data: a FORM FEED in it is just a byte.
        const QByteArray piece(1000, fill);
        sent += piece;
        ASSERT_TRUE(peer_.write(piece));
        if (sent.size() < 3000) {
            EXPECT_EQ(peer_.readThrough('\f'), "ok\t" + QByteArray::number(sent.size()) + "\f");
        }
    }
    QByteArray rest;
    EXPECT_TRUE(peer_.waitForEnd(&rest));
    EXPECT_EQ(rest, QByteArray()) << "no acknowledgement after the last piece";
    ASSERT_TRUE(download.reports.waitFor(100));
    EXPECT_EQ(download.reports.codes(), (std::vector<int>{1001, 0, 33, 66, 100}));
    EXPECT_EQ(readFile(download.targetPath()), sent);
    EXPECT_EQ(QFileInfo(download.targetPath()).permissions() &
                  (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, EmptyAttachmentEndsWellAtOnce) {
    Download download(thread_, QStringLiteral("GM1"), QStringLiteral("empty.txt"));
    ASSERT_TRUE(download.start(peer_.port()));
    expectOpener("GETA\tGM1\tempty.txt");
    announce("0");
    ASSERT_TRUE(download.reports.waitFor(100));
    EXPECT_EQ(download.reports.codes(), (std::vector<int>{1001, 0, 100}));
    EXPECT_TRUE(QFileInfo::exists(download.targetPath()));
    EXPECT_EQ(QFileInfo(download.targetPath()).size(), 0);
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, CloseMidFileDeletesOnlyWhatThisDownloadMade) {
    // Another message's attachment of the same name, fetched first.
    const QString otherMessage =
        fetch(QStringLiteral("GM-other"), QStringLiteral("report.txt"), "other message");
    // And a file already at this message's own path (an earlier download).
    const QString earlier = tempFolder() + QStringLiteral("GM-this/report.txt");
    ASSERT_TRUE(writeFile(earlier, "earlier download"));

    Download download(thread_, QStringLiteral("GM-this"), QStringLiteral("report.txt"));
    ASSERT_TRUE(download.start(peer_.port()));
    EXPECT_EQ(download.targetPath(), tempFolder() + QStringLiteral("GM-this/report (2).txt"));
    expectOpener("GETA\tGM-this\treport.txt");
    announce("3000");
    ASSERT_TRUE(peer_.write(QByteArray(1000, 'x')));
    EXPECT_EQ(peer_.readThrough('\f'), QByteArray("ok\t1000\f"));
    ASSERT_TRUE(peer_.write(QByteArray(1000, 'y')));
    EXPECT_EQ(peer_.readThrough('\f'), QByteArray("ok\t2000\f"));
    peer_.close();

    ASSERT_TRUE(download.reports.waitFor(1005));
    EXPECT_EQ(download.reports.codes(), (std::vector<int>{1001, 0, 33, 66, 1005}));
    EXPECT_FALSE(QFileInfo::exists(download.targetPath()));
    EXPECT_EQ(readFile(otherMessage), QByteArray("other message"));
    EXPECT_EQ(readFile(earlier), QByteArray("earlier download"));
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, CraftedNamesStayInsideTheMessageFolder) {
    struct Case {
        const char* key;
        const char* name;
    };
    const Case cases[] = {
        {"GM1", "../../escape.txt"},
        {"../..", "escape.txt"},
        {"GM1", "/tmp/escape.txt"},
        {"a/b", ".."},
        {"..", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.name);
        SocketThread thread;
        ScriptedPeer peer;
        Download download(thread, QString::fromUtf8(c.key), QString::fromUtf8(c.name));
        ASSERT_TRUE(download.start(peer.port()));
        const QFileInfo target(download.targetPath());
        // temp/<message folder>/<file>: two levels, nothing else.
        EXPECT_EQ(QFileInfo(target.path()).path() + QLatin1Char('/'),
                  QDir::cleanPath(tempFolder()) + QLatin1Char('/'));
        EXPECT_EQ(QDir::cleanPath(target.filePath()), target.filePath());
        ASSERT_TRUE(peer.accept());
        peer.readFor(100);
        ASSERT_TRUE(peer.write("ready\t0\t4\f"));
        EXPECT_EQ(peer.readThrough('\f'), QByteArray("ready\f"));
        ASSERT_TRUE(peer.write("data"));
        ASSERT_TRUE(download.reports.waitFor(100));
        EXPECT_EQ(readFile(target.filePath()), QByteArray("data"));
    }
    EXPECT_FALSE(QFileInfo::exists(outsideFolder() + QStringLiteral("escape.txt")));
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("escape.txt")));
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, EmptyKeyOrNameIsRefused) {
    for (const auto& [key, name] : {std::pair{"", "a.txt"}, std::pair{"GM1", ""}}) {
        SCOPED_TRACE(std::string(key) + "|" + name);
        Download download(thread_, QString::fromUtf8(key), QString::fromUtf8(name));
        EXPECT_FALSE(download.start(peer_.port()));
        EXPECT_TRUE(download.targetPath().isEmpty());
    }
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, BadAnnouncementsFailWithoutAFile) {
    struct Case {
        const char* answer;
        const char* logged;
    };
    const Case cases[] = {
        // The relay acknowledges counts as a signed 32-bit number.
        {"ready\t0\t2147483648\f", "too large (2147483648 bytes"},
        {"ready\t0\t12ab\f", "CRcvGroupMessageMDAsyncSocket::ProcessData() Unknown Packet"},
        {"ready\t0\f", "\t[ ERRORINFO ] Parameter1 : 0"},
        {"welcome\t7\f", "\t[ ERRORINFO ] Parameter0 : welcome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        LogFileCapture log;
        SocketThread thread;
        ScriptedPeer peer;
        Download download(thread, QStringLiteral("GM1"), QStringLiteral("big.iso"));
        ASSERT_TRUE(download.start(peer.port()));
        ASSERT_TRUE(peer.accept());
        peer.readFor(100);
        ASSERT_TRUE(peer.write(c.answer));
        ASSERT_TRUE(download.reports.waitFor(1004));
        EXPECT_EQ(download.reports.codes(), (std::vector<int>{1001, 1004}));
        EXPECT_FALSE(QFileInfo::exists(download.targetPath()));
        EXPECT_TRUE(log.contents().contains(c.logged)) << log.contents().toStdString();
        EXPECT_TRUE(peer.waitForEnd());
    }
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, OpenerCarriesThePrefixOnlyOnWebPorts) {
    for (int relayPort : {80, 8080, 8000}) {
        SCOPED_TRACE(relayPort);
        CServerInfo_::SetRelayPort(relayPort);
        SocketThread thread;
        ScriptedPeer peer;
        Download download(thread, QStringLiteral("GM1"), QStringLiteral("a.txt"));
        ASSERT_TRUE(download.start(peer.port()));
        ASSERT_TRUE(peer.accept());
        const QByteArray prefix =
            relayPort == 8000 ? QByteArray() : QByteArray("GET / HTTP/1.1\r\n\r\n");
        const QByteArray opener = prefix + "GETA\tGM1\ta.txt";
        EXPECT_EQ(peer.read(opener.size()), opener);
        EXPECT_EQ(peer.readFor(100), QByteArray());
    }
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, GivenUpByTheManagerBeforeOrAfterTheAnswer) {
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered);
        SocketThread thread;
        ScriptedPeer peer;
        Download download(thread, QStringLiteral("GM1"), QStringLiteral("a.txt"));
        ASSERT_TRUE(download.start(peer.port()));
        ASSERT_TRUE(peer.accept());
        peer.readFor(100);
        ASSERT_TRUE(download.reports.waitFor(1001));
        if (answered) {
            ASSERT_TRUE(peer.write("ready\t0\t100\f"));
            EXPECT_EQ(peer.readThrough('\f'), QByteArray("ready\f"));
            ASSERT_TRUE(peer.write(QByteArray(10, 'p')));
            EXPECT_EQ(peer.readThrough('\f'), QByteArray("ok\t10\f"));
        }
        download.endFromManager();
        // Silent relay: its time-out; after the answer: ended early.
        const std::vector<int> expected =
            answered ? std::vector<int>{1001, 0, 10, 1005} : std::vector<int>{1001, 1006};
        EXPECT_EQ(download.reports.codes(), expected);
        EXPECT_FALSE(QFileInfo::exists(download.targetPath()));
        EXPECT_TRUE(peer.waitForEnd());
    }
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, RefusedConnectReports1002) {
    // A port held but not listening refuses, and no other test can take it.
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(held, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    Download download(thread_, QStringLiteral("GM1"), QStringLiteral("a.txt"));
    ASSERT_TRUE(download.start(ntohs(address.sin_port)));
    ASSERT_TRUE(download.reports.waitFor(1002));
    EXPECT_EQ(download.reports.codes(), (std::vector<int>{1002}));
    EXPECT_FALSE(QFileInfo::exists(download.targetPath()));
    ::close(held);
}

TEST_F(CRcvGroupMessageMDAsyncSocketTest, MoreBytesThanAnnouncedFailAndDeleteTheFile) {
    Download download(thread_, QStringLiteral("GM1"), QStringLiteral("a.txt"));
    ASSERT_TRUE(download.start(peer_.port()));
    expectOpener("GETA\tGM1\ta.txt");
    announce("10");
    ASSERT_TRUE(peer_.write(QByteArray(12, 'z')));
    ASSERT_TRUE(download.reports.waitFor(1004));
    EXPECT_FALSE(QFileInfo::exists(download.targetPath()));
}

}  // namespace
