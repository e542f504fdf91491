#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "client/transfer/CGroupMessageManager.h"
#include "client/transfer/CRcvGroupMessageMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "core/CServerInfo_.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/transfer/GroupMessageTestFolders.h"
#include "tests/client/transfer/TransferTestSupport.h"

namespace {

using transfer::test::EventRecorder;
using transfer::test::LogFileCapture;
using transfer::test::pollUntil;
using transfer::test::ScriptedPeer;
using Manager = CGroupMessageManager;
using Notice = std::pair<int, int>;  // request number, lParam
using Notices = std::vector<Notice>;

constexpr std::uint32_t kSyncMark = platform::WM_USER + 1;
constexpr int kProgress100 = 5 + (100 << 16);

// The transfer manager as the queue sees it: it keeps the sockets it is
// handed (never connecting them) and records what it is told.
class FakeTransfers : public Manager::Transfers {
public:
    struct Client {
        std::uint32_t id;
        QString host;
        int port;
        QString targetPath;
        std::intptr_t ownerData;
    };

    std::uint32_t AddClient(std::unique_ptr<CMDAsyncSocket>& socket, const QString& host,
                            int port) override {
        std::lock_guard guard(lock);
        auto* download = dynamic_cast<CRcvGroupMessageMDAsyncSocket*>(socket.get());
        if (!download || refusals > 0) {
            --refusals;
            return 0;
        }
        const std::uint32_t id = nextId++;
        clients.push_back({id, host, port, download->GetTargetPath(), download->GetOwnerData()});
        closeStates[id] = transfer::kOpen;
        sockets.push_back(std::move(socket));
        return id;
    }
    int GetClientCloseState(std::uint32_t id) override {
        std::lock_guard guard(lock);
        const auto found = closeStates.find(id);
        return found == closeStates.end() ? transfer::kEndedBadly : found->second;
    }
    void SetClientConnectState(std::uint32_t id, int state) override {
        std::lock_guard guard(lock);
        connectStates[id] = state;
    }
    bool PostSocketThreadMessage(std::uint32_t message, std::intptr_t lParam) override {
        std::lock_guard guard(lock);
        posted.emplace_back(message, lParam);
        return true;
    }
    void DeleteClient(std::uint32_t id) override {
        std::lock_guard guard(lock);
        deleted.push_back(id);
    }

    Client client(std::size_t index) {
        std::lock_guard guard(lock);
        return clients.at(index);
    }

    std::mutex lock;
    int refusals = 0;  // the next AddClient calls that fail
    std::uint32_t nextId = transfer::kFirstTransferId;
    std::vector<Client> clients;
    std::vector<std::unique_ptr<CMDAsyncSocket>> sockets;
    std::map<std::uint32_t, int> closeStates;
    std::map<std::uint32_t, int> connectStates;
    std::vector<std::pair<std::uint32_t, std::intptr_t>> posted;
    std::vector<std::uint32_t> deleted;
};

// A window of the group-message reader: the download notices it got.
class NoticeWindow {
public:
    platform::WindowHandle handle() const { return recorder_.handle(); }

    // Every notice posted before this call, in order.
    Notices notices() const {
        const std::size_t marks = markCount() + 1;
        platform::postMessage(handle(), kSyncMark);
        if (!pollUntil([&] { return markCount() >= marks; }))
            ADD_FAILURE() << "the window got no mark";
        Notices result;
        for (const auto& m : recorder_.messages()) {
            if (m.message == Manager::kDownloadNotice)
                result.emplace_back(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
        }
        return result;
    }

private:
    std::size_t markCount() const {
        const auto messages = recorder_.messages();
        return static_cast<std::size_t>(
            std::count_if(messages.begin(), messages.end(),
                          [](const auto& m) { return m.message == kSyncMark; }));
    }
    EventRecorder recorder_;
};

class CGroupMessageManagerTest : public transfer::test::GroupMessageTestFolders {
protected:
    void SetUp() override {
        GroupMessageTestFolders::SetUp();
        CServerInfo_::SetRelayPort(8000);
    }

    GroupMessageDownloadItem request(const QString& key, const QString& name, int number,
                                     const NoticeWindow& window,
                                     const QString& mdFile = QString()) const {
        GroupMessageDownloadItem item;
        item.m_strMessageKey = key;
        item.m_strFileName = name;
        item.m_nRequestId = number;
        item.m_hNotifyWnd = window.handle();
        item.m_strMDFilePath = mdFile;
        return item;
    }
    // Four attachments of one message, requested as numbers 0 to 3.
    void requestFour() {
        for (int n = 0; n < 4; ++n) {
            ASSERT_TRUE(manager_.RequestDownload(
                request(QStringLiteral("GM1"), QStringLiteral("f%1.txt").arg(n), n, window_)));
        }
    }
    std::vector<int> runningNumbers() const {
        std::vector<int> numbers;
        for (const auto& item : manager_.RunningDownloads())
            numbers.push_back(item.m_nRequestId);
        return numbers;
    }

    FakeTransfers transfers_;
    Manager manager_{transfers_};
    NoticeWindow window_;
};

TEST_F(CGroupMessageManagerTest, AtMostThreeRunAndTheFourthWaitsItsTurn) {
    requestFour();
    EXPECT_EQ(window_.notices(), (Notices{{0, 2}, {1, 2}, {2, 2}, {3, 1}}));
    EXPECT_EQ(runningNumbers(), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(manager_.WaitingDownloads().size(), 1u);
    // Each registered at the relay, under its own request number.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(transfers_.client(i).host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(transfers_.client(i).port, 8000);
        EXPECT_EQ(transfers_.client(i).ownerData, static_cast<std::intptr_t>(i));
    }

    manager_.NotifyDownloadProgressStatus(100, 1);
    EXPECT_EQ(window_.notices(),
              (Notices{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {1, kProgress100}, {3, 2}, {1, 11}}));
    EXPECT_EQ(runningNumbers(), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(manager_.WaitingDownloads().empty());
    EXPECT_EQ(transfers_.deleted, (std::vector<std::uint32_t>{transfer::kFirstTransferId + 1}));
}

TEST_F(CGroupMessageManagerTest, EveryEndingFreesItsPlaceForTheNextWaiting) {
    struct Case {
        int code;
        int notice;
    };
    const Case cases[] = {
        {1002, 4}, {1006, 4}, {1004, 6},  {1005, 6 + (1 << 16)},
        {1007, 8}, {1008, 9}, {1009, 10}, {1010, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FakeTransfers transfers;
        Manager manager(transfers);
        NoticeWindow window;
        for (int n = 0; n < 4; ++n) {
            ASSERT_TRUE(manager.RequestDownload(
                request(QStringLiteral("GM1"), QStringLiteral("f%1.txt").arg(n), n, window)));
        }
        manager.NotifyDownloadProgressStatus(c.code, 0);
        EXPECT_EQ(window.notices(),
                  (Notices{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {0, c.notice}, {3, 2}}));
        EXPECT_EQ(manager.RunningDownloads().size(), 3u);
        EXPECT_TRUE(manager.WaitingDownloads().empty());
        EXPECT_EQ(transfers.deleted, (std::vector<std::uint32_t>{transfer::kFirstTransferId}));
    }
}

TEST_F(CGroupMessageManagerTest, ProgressAndConnectNoticesKeepTheEntry) {
    requestFour();
    manager_.NotifyDownloadProgressStatus(1001, 0);
    manager_.NotifyDownloadProgressStatus(37, 0);
    manager_.NotifyDownloadProgressStatus(1003, 0);  // no code of a download
    manager_.NotifyDownloadProgressStatus(37, 99);   // no such request
    EXPECT_EQ(window_.notices(), (Notices{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {0, 3}, {0, 2424837}}));
    ASSERT_EQ(manager_.RunningDownloads().size(), 3u);
    EXPECT_EQ(manager_.RunningDownloads().front().m_nState, GroupMessageDownloadItem::kConnected);
    EXPECT_EQ(runningNumbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(transfers_.deleted.empty());
}

TEST_F(CGroupMessageManagerTest, RepeatedRequestMovesNoticesAndKeepsTheLocalPath) {
    NoticeWindow second;
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QStringLiteral("Plan.txt"), 0, window_)));
    ASSERT_EQ(manager_.RunningDownloads().size(), 1u);
    const QString localPath = manager_.RunningDownloads().front().m_strLocalPath;
    ASSERT_FALSE(localPath.isEmpty());

    // Started, not yet connected: "connecting" again.
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QStringLiteral("plan.TXT"), 5, second)));
    manager_.NotifyDownloadProgressStatus(1001, 0);
    // Connected: "0 %".
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QStringLiteral("PLAN.txt"), 6, second)));
    EXPECT_EQ(manager_.RunningDownloads().size(), 1u);
    EXPECT_EQ(manager_.RunningDownloads().front().m_strLocalPath, localPath);
    EXPECT_EQ(transfers_.clients.size(), 1u);

    // The socket still reports under the number it started with.
    manager_.NotifyDownloadProgressStatus(50, 0);
    EXPECT_EQ(window_.notices(), (Notices{{0, 2}}));
    EXPECT_EQ(second.notices(), (Notices{{5, 2}, {5, 3}, {6, 5}, {6, 5 + (50 << 16)}}));
}

TEST_F(CGroupMessageManagerTest, SameNameOfAnotherMessageOrLengthIsAnotherDownload) {
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QStringLiteral("a.txt"), 0, window_)));
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("gm1"), QStringLiteral("a.txt"), 1, window_)));
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QStringLiteral("a.txt "), 2, window_)));
    EXPECT_EQ(runningNumbers(), (std::vector<int>{0, 1, 2}));
    // Each message's attachment lands in a folder of its own.
    EXPECT_NE(transfers_.client(0).targetPath, transfers_.client(1).targetPath);
    EXPECT_EQ(QFileInfo(transfers_.client(0).targetPath).fileName(),
              QFileInfo(transfers_.client(1).targetPath).fileName());
}

TEST_F(CGroupMessageManagerTest, RepeatedWaitingRequestIsRefreshedInPlace) {
    requestFour();
    NoticeWindow second;
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QStringLiteral("F3.TXT"), 9, second)));
    EXPECT_EQ(manager_.WaitingDownloads().size(), 1u);
    EXPECT_EQ(second.notices(), (Notices{{9, 1}}));
    manager_.NotifyDownloadProgressStatus(1004, 2);
    EXPECT_EQ(second.notices(), (Notices{{9, 1}, {9, 2}}));
}

TEST_F(CGroupMessageManagerTest, CancelReachesOnlyARunningOpenConnection) {
    requestFour();
    const std::uint32_t first = transfer::kFirstTransferId;
    manager_.CancelDownload(3);  // waiting: nothing happens
    EXPECT_TRUE(transfers_.posted.empty());
    manager_.CancelDownload(0);
    ASSERT_EQ(transfers_.posted.size(), 1u);
    EXPECT_EQ(transfers_.posted[0],
              std::make_pair(transfer::UMT_DISCONNECT_P2P_CLIENT, std::intptr_t(first)));
    EXPECT_EQ(transfers_.connectStates[first], transfer::kGivenUp);
    transfers_.closeStates[first + 1] = transfer::kEndedBadly;
    manager_.CancelDownload(1);  // already ended: its report is on the way
    EXPECT_EQ(transfers_.posted.size(), 1u);
    // The entry goes when the socket reports, cancelled whatever the ending
    // (here the manager's time-out code); the waiting one starts then.
    EXPECT_EQ(runningNumbers(), (std::vector<int>{0, 1, 2}));
    manager_.NotifyDownloadProgressStatus(1006, 0);
    EXPECT_EQ(runningNumbers(), (std::vector<int>{1, 2, 3}));
    // Not cancelled: a time-out is a failed connection.
    manager_.NotifyDownloadProgressStatus(1006, 1);
    EXPECT_EQ(window_.notices(),
              (Notices{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {0, 6 + (1 << 16)}, {3, 2}, {1, 4}}));
}

TEST_F(CGroupMessageManagerTest, CancelAllForgetsWaitingAndCancelsRunning) {
    requestFour();
    const std::uint32_t first = transfer::kFirstTransferId;
    // This one's connection is gone without a report (the transfer manager
    // was cleaned up): it could never leave the queue otherwise.
    transfers_.closeStates.erase(first + 2);
    manager_.CancelAllDownloads();
    EXPECT_TRUE(manager_.WaitingDownloads().empty());
    EXPECT_EQ(transfers_.posted, (std::vector<std::pair<std::uint32_t, std::intptr_t>>{
                                     {transfer::UMT_DISCONNECT_P2P_CLIENT, first},
                                     {transfer::UMT_DISCONNECT_P2P_CLIENT, first + 1}}));
    EXPECT_EQ(runningNumbers(), (std::vector<int>{0, 1}));
    EXPECT_EQ(window_.notices(), (Notices{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {2, 6 + (1 << 16)}}));
    manager_.NotifyDownloadProgressStatus(1005, 0);
    manager_.NotifyDownloadProgressStatus(1005, 1);
    EXPECT_TRUE(manager_.RunningDownloads().empty());
    EXPECT_EQ(transfers_.clients.size(), 3u) << "the forgotten request never starts";
}

TEST_F(CGroupMessageManagerTest, StartsThatFailAreReported) {
    transfers_.refusals = 1;
    EXPECT_FALSE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QStringLiteral("x.txt"), 7, window_)));
    EXPECT_TRUE(manager_.RunningDownloads().empty());
    // An empty name cannot make a target file.
    EXPECT_FALSE(manager_.RequestDownload(request(QStringLiteral("GM1"), QString(), 8, window_)));
    requestFour();
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QStringLiteral("f4.txt"), 4, window_)));
    // When the queue advances, a waiting request that cannot start is told
    // and dropped, and the next one is tried.
    transfers_.refusals = 1;
    manager_.NotifyDownloadProgressStatus(1004, 0);
    EXPECT_EQ(window_.notices(),
              (Notices{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {0, 6}, {3, 6}, {4, 2}}));
    EXPECT_EQ(runningNumbers(), (std::vector<int>{1, 2, 4}));
}

TEST_F(CGroupMessageManagerTest, WhatTheTransferManagerPostsToTheSocketsReachesTheQueue) {
    // A queue on a thread with an event loop, as on the user-interface
    // thread, so its event window takes posted messages.
    platform::test::OwnerThread owner;
    std::unique_ptr<Manager> manager = std::make_unique<Manager>(transfers_);
    owner.run([&] {
        for (int n = 0; n < 4; ++n) {
            EXPECT_TRUE(manager->RequestDownload(
                request(QStringLiteral("GM1"), QStringLiteral("f%1.txt").arg(n), n, window_)));
        }
    });
    ASSERT_FALSE(manager->EventWindow().isNull());
    ASSERT_EQ(transfers_.sockets.size(), 3u);
    auto* socket = dynamic_cast<CMDAsyncSocket*>(transfers_.sockets.at(1).get());
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->GetOwnerWnd(), manager->EventWindow());
    // A connect that could not start: the transfer manager tells the
    // socket's owner, never the socket.
    ASSERT_TRUE(platform::postMessage(socket->GetOwnerWnd(), transfer::UM_TRANSFER_EVENT,
                                      transfer::event::kRelayConnectFailed,
                                      socket->GetOwnerData()));
    ASSERT_TRUE(pollUntil([&] { return manager->WaitingDownloads().empty(); }));
    EXPECT_EQ(window_.notices(), (Notices{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {1, 4}, {3, 2}}));
    owner.run([&] { manager.reset(); });
}

TEST_F(CGroupMessageManagerTest, RequestNumbersWrapAfterTheLast) {
    Manager manager(transfers_, Manager::kLastRequestId - 1);
    EXPECT_EQ(manager.NextRequestId(), 99999998);
    EXPECT_EQ(manager.NextRequestId(), 99999999);
    EXPECT_EQ(manager.NextRequestId(), 0);
    EXPECT_EQ(manager.NextRequestId(), 1);
    EXPECT_EQ(manager_.NextRequestId(), 0);
}

// The completion rewrites the attachment's entry in the group-message file.

const QByteArray kRecord = platform::Cp949Codec::encode(QString::fromUtf8(
    "kim\v김철수\t2008년 03월 05일 09:07:02\tGM1\ta.txt{{{TAB}}}목록\tdata.txt 첨부\t0\f"));

QByteArray messageImage(const QByteArray& list) {
    return CMDFile::FormatMDHeader(kRecord.size()) + kRecord + list;
}

TEST_F(CGroupMessageManagerTest, CompletionNamesTheLocalFileInTheMatchingEntry) {
    struct Case {
        const char* name;
        QByteArray list;
        QByteArray expected;  // with @ for the local path
    };
    const Case cases[] = {
        {"entry after one whose name ends alike", "data.txt\v10\nK1\na.txt\v20\nK2\n",
         "data.txt\v10\nK1\na.txt\v20\n@\n"},
        {"first entry", "a.txt\v20\nK2\nb.txt\v5\nK3\n", "a.txt\v20\n@\nb.txt\v5\nK3\n"},
        {"last entry without line end", "b.txt\v5\nK3\na.txt\v20\nK2",
         "b.txt\v5\nK3\na.txt\v20\n@"},
        {"entry ended by FF", "a.txt\v20\nK2\fb", "a.txt\v20\n@\fb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString mdFile = dir_.filePath(QStringLiteral("m.rgb"));
        ASSERT_TRUE(writeFile(mdFile, messageImage(c.list)));
        Manager manager(transfers_);
        ASSERT_TRUE(manager.RequestDownload(
            request(QStringLiteral("GM1"), QStringLiteral("a.txt"), 1, window_, mdFile)));
        ASSERT_EQ(manager.RunningDownloads().size(), 1u);
        const QString localPath = manager.RunningDownloads().front().m_strLocalPath;
        manager.NotifyDownloadProgressStatus(100, 1);
        QByteArray expected = messageImage(c.expected);
        expected.replace('@', platform::Cp949Codec::encode(localPath));
        EXPECT_EQ(readFile(mdFile), expected);
        EXPECT_EQ(window_.notices().back(), (Notice{1, 11}));
    }
}

TEST_F(CGroupMessageManagerTest, CompletedFileLoadsWithTheLocalPathAsKey) {
    const QString mdFile = dir_.filePath(QStringLiteral("m.rgb"));
    ASSERT_TRUE(writeFile(mdFile, messageImage(platform::Cp949Codec::encode(
                                      QString::fromUtf8("보고서.doc\v2048\nK1\n")))));
    ASSERT_TRUE(manager_.RequestDownload(
        request(QStringLiteral("GM1"), QString::fromUtf8("보고서.doc"), 1, window_, mdFile)));
    ASSERT_EQ(manager_.RunningDownloads().size(), 1u);
    const QString localPath = manager_.RunningDownloads().front().m_strLocalPath;
    EXPECT_EQ(localPath, tempFolder() + QString::fromUtf8("GM1/보고서.doc"));
    manager_.NotifyDownloadProgressStatus(100, 1);
    CReceiveGroupMessageMD md(mdFile);
    ASSERT_TRUE(md.IsLoaded());
    QList<MDGroupFileEntry> attachments;
    md.GetAttachments(attachments);
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].nSize, 2048u);
    EXPECT_EQ(attachments[0].strKey, localPath);
}

TEST_F(CGroupMessageManagerTest, CompletionProblemsAreLoggedAndTheWindowStillTold) {
    struct Case {
        const char* name;
        bool exists;
        QByteArray list;
        const char* logged;
    };
    const Case cases[] = {
        {"no file", false, {}, "read file open error."},
        {"name only inside another", true, "data.txt\v10\nK1\n", "search index not found."},
        {"name only in the record", true, "b.txt\v10\nK1\n", "search index not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFileCapture log;
        const QString mdFile = dir_.filePath(QStringLiteral("m%1.rgb").arg(c.exists));
        const QByteArray before = messageImage(c.list);
        if (c.exists) {
            ASSERT_TRUE(writeFile(mdFile, before));
        }
        NoticeWindow window;
        Manager manager(transfers_);
        ASSERT_TRUE(manager.RequestDownload(
            request(QStringLiteral("GM1"), QStringLiteral("a.txt"), 1, window, mdFile)));
        manager.NotifyDownloadProgressStatus(100, 1);
        EXPECT_EQ(window.notices(), (Notices{{1, 2}, {1, kProgress100}, {1, 11}}));
        EXPECT_TRUE(log.contents().contains(
            QByteArray("[ ERROR ] CGroupMessageManager::NotifyDownloadProgressStatus() ") +
            c.logged));
        EXPECT_EQ(QFileInfo::exists(mdFile), c.exists);
        if (c.exists) {
            EXPECT_EQ(readFile(mdFile), before);
        }
    }
}

// The process-wide queue over the transfer manager and a scripted relay:
// the sockets live on the socket thread, reports and cancels cross threads.
class ThroughTheTransferManager : public transfer::test::GroupMessageTestFolders {
protected:
    void SetUp() override {
        GroupMessageTestFolders::SetUp();
        mdFile_ = dir_.filePath(QStringLiteral("m.rgb"));
        ASSERT_TRUE(writeFile(mdFile_, messageImage("a.txt\v5\nK1\n")));
        platform::setClock(&clock_);
        CServerInfo_::SetP2PPort(0);
        CServerInfo_::SetRelayPort(relay_.port());
        ASSERT_TRUE(CUpDownManager::Instance().init(mainView_.handle()));
        // The stored-items fetch of the login finds nothing waiting.
        ASSERT_TRUE(relay_.accept());
        EXPECT_EQ(relay_.readFor(200), QByteArray("get kim"));
        ASSERT_TRUE(relay_.write("no\f"));
        relay_.close();
    }
    void TearDown() override {
        CUpDownManager::Instance().cleanup();
        platform::setClock(nullptr);
    }

    // On the user-interface thread, as the group-message window asks.
    bool requestOnUi(const char* name, int number) {
        bool started = false;
        ui_.run([&] {
            started = Manager::Instance().RequestDownload(
                request(QStringLiteral("GM1"), QString::fromLatin1(name), number, window_));
        });
        return started;
    }
    GroupMessageDownloadItem request(const QString& key, const QString& name, int number,
                                     const NoticeWindow& window) const {
        GroupMessageDownloadItem item;
        item.m_strMessageKey = key;
        item.m_strFileName = name;
        item.m_nRequestId = number;
        item.m_hNotifyWnd = window.handle();
        item.m_strMDFilePath = mdFile_;
        return item;
    }
    bool waitForNotice(const Notice& notice) {
        return pollUntil([&] {
            const Notices all = window_.notices();
            return std::find(all.begin(), all.end(), notice) != all.end();
        });
    }

    QString mdFile_;
    platform::ManualClock clock_;
    ScriptedPeer relay_;
    EventRecorder mainView_;
    platform::test::OwnerThread ui_;
    NoticeWindow window_;
};

TEST_F(ThroughTheTransferManager, DownloadCancelAndUnreachableRelay) {
    // A download that completes.
    ASSERT_TRUE(requestOnUi("a.txt", 1));
    ASSERT_TRUE(relay_.accept());
    EXPECT_EQ(relay_.read(14), QByteArray("GETA\tGM1\ta.txt"));
    ASSERT_TRUE(relay_.write("ready\t0\t5\f"));
    EXPECT_EQ(relay_.readThrough('\f'), QByteArray("ready\f"));
    ASSERT_TRUE(relay_.write("hello"));
    ASSERT_TRUE(waitForNotice({1, 11}));
    EXPECT_EQ(window_.notices(), (Notices{{1, 2}, {1, 3}, {1, 5}, {1, kProgress100}, {1, 11}}));
    EXPECT_EQ(readFile(tempFolder() + QStringLiteral("GM1/a.txt")), QByteArray("hello"));
    EXPECT_TRUE(relay_.waitForEnd());
    EXPECT_TRUE(Manager::Instance().RunningDownloads().empty());
    CReceiveGroupMessageMD md(mdFile_);
    QList<MDGroupFileEntry> attachments;
    md.GetAttachments(attachments);
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].strKey, tempFolder() + QStringLiteral("GM1/a.txt"));

    // A download cancelled while the relay has not answered.
    ScriptedPeer silentRelay;
    CServerInfo_::SetRelayPort(silentRelay.port());
    ASSERT_TRUE(requestOnUi("b.txt", 2));
    ASSERT_TRUE(silentRelay.accept());
    EXPECT_EQ(silentRelay.read(14), QByteArray("GETA\tGM1\tb.txt"));
    ui_.run([] { Manager::Instance().CancelDownload(2); });
    ASSERT_TRUE(waitForNotice({2, 6 + (1 << 16)}));
    EXPECT_TRUE(silentRelay.waitForEnd());
    EXPECT_FALSE(QFileInfo::exists(tempFolder() + QStringLiteral("GM1/b.txt")));

    // A relay that cannot be reached: the transfer manager tells the
    // socket's owner, which is the queue.
    CServerInfo_::SetRelayAddress(QString());
    ASSERT_TRUE(requestOnUi("c.txt", 3));
    ASSERT_TRUE(waitForNotice({3, 4}));
    EXPECT_TRUE(pollUntil([] { return Manager::Instance().RunningDownloads().empty(); }));
    EXPECT_EQ(window_.notices(), (Notices{{1, 2},
                                          {1, 3},
                                          {1, 5},
                                          {1, kProgress100},
                                          {1, 11},
                                          {2, 2},
                                          {2, 3},
                                          {2, 6 + (1 << 16)},
                                          {3, 2},
                                          {3, 4}}));
}

}  // namespace
