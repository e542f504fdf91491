// The receiving side against a sender that the test plays byte by byte on
// loopback: the service socket on a socket thread of the test, connected out
// to a scripted relay (after "hello" the exchange is the direct one) or
// accepted by the listener. What it answers, what it writes where, whom it
// tells, and what a failure leaves behind.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/CP2PListener.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/ServiceReceiveStream.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPackets.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/transfer/SerialChunks.h"
#include "tests/client/transfer/TransferTestSupport.h"
#include "tests/platform/TestThreads.h"
#include "tests/servers/relay/RelayServer.h"

namespace {

using namespace transfer;
using transfer::test::EventRecorder;
using transfer::test::kBoundMs;
using transfer::test::LogFileCapture;
using transfer::test::pollUntil;
using transfer::test::ScriptedPeer;
using transfer::test::SocketThread;

const QString kUser = QStringLiteral("lee");
const QString kSender = QStringLiteral("kim");

// The enciphered text of a whole stream, cut as a sender cuts it.
QByteArray CipherOf(const QByteArray& plain) {
    return transfer::test::SerialChunks({plain}).Text();
}

QByteArray Bytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    return bytes;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The main view as the receiving side sees it: it hands in the progress
// window, opens (or not) a consent dialog and answers the in-chat target.
class MainViewDouble final : public platform::MessageTarget {
public:
    struct Seen {
        std::uint32_t message = 0;
        QString sender;
        QString savePath;
        std::uint32_t transferId = 0;
        _tagTFOWReceivePath chat;
    };

    MainViewDouble() {
        owner_.run([this] {
            registration_ = platform::MessageDispatcher::instance().registerTarget(*this);
        });
    }
    ~MainViewDouble() override {
        owner_.run([this] { registration_.reset(); });
    }
    platform::WindowHandle handle() const { return registration_.handle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        Seen seen;
        seen.message = message;
        std::intptr_t result = 0;
        if (message == UM_NOTIFY_RECEIVING_FILE || message == UM_NOTIFY_RECEIVING_MESSAGE ||
            message == UM_ASK_ACCEPT_FILE || message == UM_ASK_ACCEPT_MESSAGE) {
            auto* socket = reinterpret_cast<CServiceASyncSocket*>(lParam);
            seen.sender = *reinterpret_cast<const QString*>(wParam);
            seen.savePath = socket->GetSavePath();
            seen.transferId = socket->GetTransferId();
            if (message == UM_NOTIFY_RECEIVING_FILE)
                socket->SetFileProgressPopupId(popup);
            else if (message == UM_NOTIFY_RECEIVING_MESSAGE)
                socket->SetMessageProgressPopupId(popup);
            else
                result = dialog.toParam();
            if (message == UM_ASK_ACCEPT_FILE || message == UM_ASK_ACCEPT_MESSAGE) {
                std::lock_guard guard(lock_);
                asking_ = socket;
            }
            if (onNotify &&
                (message == UM_NOTIFY_RECEIVING_FILE || message == UM_NOTIFY_RECEIVING_MESSAGE))
                onNotify(seen.savePath);
        } else if (message == UM_WHISPER_DATA) {
            auto* record = reinterpret_cast<_tagTFOWReceivePath*>(lParam);
            seen.chat = *record;
            if (chatFolder) {
                record->hWhisperWnd = chatView;
                record->strFolder = *chatFolder;
                record->strFileName = chatFileName;
                record->nFileSize = chatOfferedSize;
                record->bReplaceExisting = chatReplaces;
                result = 1;
            }
        }
        std::lock_guard guard(lock_);
        seen_.push_back(seen);
        return result;
    }

    std::vector<Seen> seen() const {
        std::lock_guard guard(lock_);
        return seen_;
    }
    std::optional<Seen> first(std::uint32_t message) const {
        for (const Seen& s : seen())
            if (s.message == message)
                return s;
        return std::nullopt;
    }
    bool waitFor(std::uint32_t message) const {
        return pollUntil([&] { return first(message).has_value(); });
    }
    // The socket that asked for consent; valid until it finishes.
    CServiceASyncSocket* asking() const {
        std::lock_guard guard(lock_);
        return asking_;
    }

    // Set before the socket runs.
    platform::WindowHandle popup;
    platform::WindowHandle dialog;
    platform::WindowHandle chatView;
    std::optional<QString> chatFolder;  // unset: UM_WHISPER_DATA answers 0
    QString chatFileName;
    // Larger than any opener of a test announces, unless a test offers less.
    std::uint64_t chatOfferedSize = std::uint64_t(1) << 40;
    bool chatReplaces = false;  // the user agreed to replace a file of the name
    std::function<void(const QString&)> onNotify;

private:
    platform::test::OwnerThread owner_;
    platform::WindowRegistration registration_;
    mutable std::mutex lock_;
    std::vector<Seen> seen_;
    CServiceASyncSocket* asking_ = nullptr;
};

// A sender that connects to the listener.
class ConnectingPeer {
public:
    explicit ConnectingPeer(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "cannot connect to the listener";
    }
    ~ConnectingPeer() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ConnectingPeer(const ConnectingPeer&) = delete;
    ConnectingPeer& operator=(const ConnectingPeer&) = delete;

    bool write(QByteArrayView bytes) {
        return ::send(fd_, bytes.data(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) ==
               bytes.size();
    }
    // Up to and with `end`, one byte at a time.
    QByteArray readThrough(char end) {
        QByteArray bytes;
        while (!bytes.endsWith(end)) {
            pollfd wanted{fd_, POLLIN, 0};
            char one = 0;
            if (::poll(&wanted, 1, kBoundMs) != 1 || ::recv(fd_, &one, 1, 0) != 1)
                break;
            bytes += one;
        }
        return bytes;
    }
    // Everything until the other side ends the stream.
    std::optional<QByteArray> readToEnd() {
        QByteArray bytes;
        const QDeadlineTimer deadline(kBoundMs);
        for (;;) {
            pollfd wanted{fd_, POLLIN, 0};
            if (::poll(&wanted, 1, static_cast<int>(deadline.remainingTime())) != 1)
                return std::nullopt;
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0)
                return bytes;
            bytes.append(buffer, got);
        }
    }

private:
    int fd_ = -1;
};

class ServiceSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString config = dir.filePath(QStringLiteral("Messenger.Config"));
        CEnviromentInfo_::SetConfigFilePath(config);
        archive = dir.filePath(QStringLiteral("archive"));
        ASSERT_TRUE(QDir().mkpath(archive));
        ASSERT_TRUE(CIniWriter(config).WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                                   QString::fromLatin1(settings::kDefaultMdPath),
                                                   archive));
        CMyInfo_::SetUserId(kUser);
        SetConsent(false);
        // A test of this program before may have logged out.
        if (CUpDownManager::Instance().IsCleaningUp())
            CUpDownManager::Instance().init({});
        view.popup = popup.handle();
        view.dialog = dialog.handle();
        view.chatView = chat.handle();
    }
    void TearDown() override {
        platform::setClock(nullptr);
        SetConsent(false);
        CServerInfo_::SetRelayAddress(QString());
        CServerInfo_::SetRelayPort(0);
        CMyInfo_::ClearAtLogout();
        CEnviromentInfo_::SetConfigFilePath(QString());
    }

    static void SetConsent(bool on) {
        CDBEmulator::Instance().AddConfigurationInfo(on ? QStringLiteral("MF_ALLOW_MODE:Y")
                                                        : QStringLiteral("MF_ALLOW_MODE:"));
    }
    static QString Folder(const char* kind) {
        return CQuarrowMessengerApp::Instance().GetMDFolder(QString::fromLatin1(kind), kUser);
    }

    // A service socket that connects out to the relay at `port` for the
    // relay number, as the manager starts one for "RequestConnect" (the
    // relay's address is not the configured one, so nothing else of the
    // program goes there).
    bool ConnectToRelay(int port, std::uint32_t number) {
        bool started = false;
        socketThread.run([&] {
            auto* socket = new CServiceASyncSocket();
            socket->SetConnectInfo(view.handle(), true, number);
            CUpDownManager& manager = CUpDownManager::Instance();
            const std::uint32_t id = manager.AddP2PServiceSocket(socket, kConnecting);
            started = id != 0 && socket->Create(0, CAsyncSocketEx::FD_ALL_EVENTS) &&
                      (socket->Connect(QStringLiteral("127.0.0.1"), port) ||
                       socket->GetLastError() == CAsyncSocketEx::WSAEWOULDBLOCK);
            if (!started)
                delete socket;
        });
        return started;
    }
    // The same against a scripted relay; true once it has the connection and
    // its "hello".
    bool StartRelayed(ScriptedPeer& relay, std::uint32_t number = 77) {
        if (!ConnectToRelay(relay.port(), number) || !relay.accept())
            return false;
        const QByteArray hello = relay.readThrough('\f');
        EXPECT_EQ(hello, "hello\t" + QByteArray::number(number) + "\f");
        return hello.startsWith("hello\t");
    }

    // A listener on a free loopback port; 0 when it cannot listen.
    int StartListener() {
        unsigned port = 0;
        socketThread.run([&] {
            listener = std::make_unique<CP2PListener>();
            listener->SetOwnerWnd(view.handle());
            QString address;
            if (listener->Create(0, CAsyncSocketEx::FD_ALL_EVENTS, "127.0.0.1") &&
                listener->Listen(5))
                listener->GetSockName(address, port);
        });
        return static_cast<int>(port);
    }
    void StopListener() {
        socketThread.run([&] { listener.reset(); });
    }

    // What the receiver sent until it closed; nullopt when it never did.
    static std::optional<QByteArray> UntilClosed(ScriptedPeer& peer) {
        QByteArray rest;
        if (!peer.waitForEnd(&rest))
            return std::nullopt;
        return rest;
    }

    std::vector<std::pair<std::uintptr_t, std::intptr_t>> ProgressOf(
        const EventRecorder& window) const {
        std::vector<std::pair<std::uintptr_t, std::intptr_t>> seen;
        for (const EventRecorder::Message& m : window.messages())
            if (m.message == UM_TRANSFER_PROGRESS)
                seen.emplace_back(m.wParam, m.lParam);
        return seen;
    }
    bool WaitForProgress(const EventRecorder& window, std::uintptr_t wParam) const {
        return pollUntil([&] {
            for (const auto& [w, l] : ProgressOf(window))
                if (w == wParam)
                    return true;
            return false;
        });
    }

    QTemporaryDir dir;
    QString archive;
    LogFileCapture log;
    EventRecorder popup;
    EventRecorder dialog;
    EventRecorder chat;
    MainViewDouble view;
    SocketThread socketThread;
    std::unique_ptr<CP2PListener> listener;  // lives on the socket thread
};

// ---- Notes and files ----

TEST_F(ServiceSocketTest, RelayedConnectionIntroducesItselfWithTheUnsigned32BitNumber) {
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay, 4000000000u));
    relay.close();
}

TEST_F(ServiceSocketTest, NoteIsSavedWithExactlyItsBytesAndAnnounced) {
    const QByteArray plain = Bytes(1000);  // not a whole number of blocks
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(TransferPackets::NoteOpener(kSender, plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    ASSERT_TRUE(relay.write(CipherOf(plain)));
    const std::optional<QByteArray> rest = UntilClosed(relay);
    ASSERT_TRUE(rest.has_value()) << "the receiver did not close at the total";
    EXPECT_TRUE(rest->isEmpty() || rest->startsWith("ok\f"));

    const std::optional<MainViewDouble::Seen> told = view.first(UM_NOTIFY_RECEIVING_MESSAGE);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->sender, kSender);
    EXPECT_GE(told->transferId, kFirstTransferId);
    EXPECT_EQ(QFileInfo(told->savePath).absolutePath() + u'/', Folder("ReceiveMessage"));
    EXPECT_TRUE(told->savePath.endsWith(QStringLiteral(".rmb")));
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    EXPECT_EQ(ReadFile(told->savePath), plain);
    EXPECT_EQ(FilesIn(Folder("ReceiveMessage")), QStringList{QFileInfo(told->savePath).fileName()});
    const QFileDevice::Permissions mode = QFileInfo(told->savePath).permissions();
    EXPECT_FALSE(mode & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

TEST_F(ServiceSocketTest, ProgressComesOncePerPercentBelow100AndThenTheEnd) {
    const QByteArray plain = Bytes(20000);
    const QByteArray cipher = CipherOf(plain);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(TransferPackets::FileOpener(kSender, plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    // One block per write and an "ok" awaited for each, so every read of
    // the receiver ends short of the total.
    int oks = 0;
    for (qsizetype at = 0; at < cipher.size(); at += 24 * 64) {
        ASSERT_TRUE(relay.write(cipher.mid(at, 24 * 64)));
        if (at + 24 * 64 < cipher.size()) {
            ASSERT_EQ(relay.readThrough('\f'), "ok\f");
            ++oks;
        }
    }
    ASSERT_TRUE(UntilClosed(relay).has_value());
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    const auto seen = ProgressOf(popup);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back(), std::make_pair(std::uintptr_t{100}, std::intptr_t{0}));
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_LE(seen[i].first, 99u);
        EXPECT_EQ(seen[i].second, 0);
        if (i > 0) {
            EXPECT_GT(seen[i].first, seen[i - 1].first) << "a percent came twice";
        }
    }
    EXPECT_GT(oks, 0);
    const std::optional<MainViewDouble::Seen> told = view.first(UM_NOTIFY_RECEIVING_FILE);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(QFileInfo(told->savePath).absolutePath() + u'/', Folder("ReceiveFile"));
    EXPECT_TRUE(told->savePath.endsWith(QStringLiteral(".rfb")));
    EXPECT_EQ(ReadFile(told->savePath), plain);
}

// Data that waits in larger amounts is still read 512 bytes at a time, and
// every read short of the total earns its own "ok": a sender streams on
// those answers.
TEST_F(ServiceSocketTest, EveryReadOf512BytesIsAnsweredByItsOwnOk) {
    const QByteArray plain = Bytes(8000);
    const QByteArray cipher = CipherOf(plain);
    constexpr int kReads = 10;
    ASSERT_GT(cipher.size(), kReads * kServiceReceiveSize);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(TransferPackets::FileOpener(kSender, plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    ASSERT_TRUE(relay.write(cipher.first(kReads * kServiceReceiveSize)));
    QByteArray answers;
    for (int i = 0; i < kReads; ++i)
        answers += relay.readThrough('\f');
    EXPECT_EQ(answers, QByteArray("ok\f").repeated(kReads));
    EXPECT_TRUE(relay.readFor(50).isEmpty()) << "more answers than reads";
    ASSERT_TRUE(relay.write(cipher.sliced(kReads * kServiceReceiveSize)));
    ASSERT_TRUE(UntilClosed(relay).has_value());
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    const std::optional<MainViewDouble::Seen> told = view.first(UM_NOTIFY_RECEIVING_FILE);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(ReadFile(told->savePath), plain);
}

// The opener cut at every byte: the first part alone is never answered and
// never ends the transfer.
TEST_F(ServiceSocketTest, OpenerSplitAtEveryBytePositionIsReadWhole) {
    const QByteArray plain = Bytes(10);
    const QByteArray opener = TransferPackets::NoteOpener(kSender, plain.size());
    for (qsizetype cut = 1; cut < opener.size(); ++cut) {
        SCOPED_TRACE(cut);
        ScriptedPeer relay;
        ASSERT_TRUE(StartRelayed(relay));
        ASSERT_TRUE(relay.write(opener.first(cut)));
        EXPECT_TRUE(relay.readFor(20).isEmpty()) << "answered before the line ended";
        ASSERT_TRUE(relay.write(opener.sliced(cut)));
        EXPECT_EQ(relay.readThrough('\f'), "ready\f");
        ASSERT_TRUE(relay.write(CipherOf(plain)));
        ASSERT_TRUE(UntilClosed(relay).has_value());
    }
    const QStringList files = FilesIn(Folder("ReceiveMessage"));
    EXPECT_EQ(files.size(), opener.size() - 1);
    for (const QString& name : files)
        EXPECT_EQ(ReadFile(Folder("ReceiveMessage") + name), plain) << name.toStdString();
}

// A group cut inside, between its two "=" or right after them: the block is
// decoded once the rest arrives.
TEST_F(ServiceSocketTest, DataGroupSplitAcrossReadsIsDecodedWhole) {
    const QByteArray plain = Bytes(40);  // three blocks, the last one padded
    const QByteArray cipher = CipherOf(plain);
    ASSERT_EQ(cipher.size(), 72);
    for (const qsizetype cut : {1, 22, 23, 24, 25, 47, 71}) {
        SCOPED_TRACE(cut);
        ScriptedPeer relay;
        ASSERT_TRUE(StartRelayed(relay));
        ASSERT_TRUE(relay.write(TransferPackets::FileOpener(kSender, plain.size())));
        EXPECT_EQ(relay.readThrough('\f'), "ready\f");
        ASSERT_TRUE(relay.write(cipher.first(cut)));
        EXPECT_EQ(relay.readThrough('\f'), "ok\f");
        ASSERT_TRUE(relay.write(cipher.sliced(cut)));
        ASSERT_TRUE(UntilClosed(relay).has_value());
    }
    const QStringList files = FilesIn(Folder("ReceiveFile"));
    ASSERT_EQ(files.size(), 7);
    for (const QString& name : files)
        EXPECT_EQ(ReadFile(Folder("ReceiveFile") + name), plain) << name.toStdString();
}

TEST_F(ServiceSocketTest, ZeroSizeItemEndsRightAfterItsOpener) {
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(TransferPackets::FileOpener(kSender, 0)));
    const std::optional<QByteArray> rest = UntilClosed(relay);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(*rest, "ready\f");
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    const QStringList files = FilesIn(Folder("ReceiveFile"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(ReadFile(Folder("ReceiveFile") + files[0]).isEmpty());
}

TEST_F(ServiceSocketTest, TwoItemsInOneSecondGetTwoNames) {
    platform::ManualClock clock;  // the time stands still
    platform::setClock(&clock);
    const QByteArray first = Bytes(5);
    const QByteArray second = Bytes(33);
    for (const QByteArray& plain : {first, second}) {
        ScriptedPeer relay;
        ASSERT_TRUE(StartRelayed(relay));
        ASSERT_TRUE(relay.write(TransferPackets::NoteOpener(kSender, plain.size())));
        EXPECT_EQ(relay.readThrough('\f'), "ready\f");
        ASSERT_TRUE(relay.write(CipherOf(plain)));
        ASSERT_TRUE(UntilClosed(relay).has_value());
    }
    const QStringList files = FilesIn(Folder("ReceiveMessage"));
    ASSERT_EQ(files.size(), 2);
    const QString seconds = QString::number(clock.secondsSinceEpoch());
    const QRegularExpression pattern(QStringLiteral("^%1\\d+\\d\\d\\.rmb$").arg(seconds));
    for (const QString& name : files)
        EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
    QList<QByteArray> contents{ReadFile(Folder("ReceiveMessage") + files[0]),
                               ReadFile(Folder("ReceiveMessage") + files[1])};
    EXPECT_TRUE(contents.contains(first));
    EXPECT_TRUE(contents.contains(second));
}

// The sender stops halfway: the part goes to a ".backup" name that no file
// has, the item's own name is gone, and a ".backup" that was there stays.
TEST_F(ServiceSocketTest, FailedNoteKeepsItsPartUnderAFreshBackupName) {
    const QByteArray plain = Bytes(1000);
    const QByteArray cipher = CipherOf(plain);
    const QByteArray earlier = "an earlier backup";
    view.onNotify = [&](const QString& path) {
        QFile old(path + QStringLiteral(".backup"));
        if (old.open(QIODevice::WriteOnly))
            old.write(earlier);
    };
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(TransferPackets::NoteOpener(kSender, plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    ASSERT_TRUE(relay.write(cipher.first(24 * 10)));
    EXPECT_EQ(relay.readThrough('\f'), "ok\f");
    relay.close();
    ASSERT_TRUE(WaitForProgress(popup, 0));
    EXPECT_EQ(ProgressOf(popup).back(),
              std::make_pair(std::uintptr_t{0}, std::intptr_t{progress::kSenderClosed}));

    const QString path = view.first(UM_NOTIFY_RECEIVING_MESSAGE)->savePath;
    const QString name = QFileInfo(path).fileName();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(ReadFile(path + QStringLiteral(".backup")), earlier);
    EXPECT_EQ(ReadFile(path + QStringLiteral(".1.backup")), plain.first(160));
    EXPECT_EQ(FilesIn(Folder("ReceiveMessage")),
              (QStringList{name + QStringLiteral(".1.backup"), name + QStringLiteral(".backup")}));
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains("[ ERROR ] CServiceASyncSocket::Finish() Download failed."));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Cancel User : 1"));
    EXPECT_TRUE(
        text.contains("\t[ ERRORINFO ] TotalDownloadFileSize(1000), CurrentDownloadFileSize(160)"));
}

// The main view hands in no progress window: nobody hears of the end, but
// a complete item stays in the archive under its own name and only a part
// goes to a ".backup" name.
struct UnwatchedCase {
    const char* name;
    bool note;
    bool complete;
};

class UnwatchedItemTest : public ServiceSocketTest,
                          public ::testing::WithParamInterface<UnwatchedCase> {};

TEST_P(UnwatchedItemTest, KeepsACompleteItemUnderItsOwnName) {
    const UnwatchedCase& c = GetParam();
    view.popup = {};
    const QByteArray plain = Bytes(1000);
    const QByteArray cipher = CipherOf(plain);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(c.note ? TransferPackets::NoteOpener(kSender, plain.size())
                                   : TransferPackets::FileOpener(kSender, plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    const std::optional<MainViewDouble::Seen> told =
        view.first(c.note ? UM_NOTIFY_RECEIVING_MESSAGE : UM_NOTIFY_RECEIVING_FILE);
    ASSERT_TRUE(told.has_value());
    if (c.complete) {
        ASSERT_TRUE(relay.write(cipher));
        ASSERT_TRUE(UntilClosed(relay).has_value());
    } else {
        ASSERT_TRUE(relay.write(cipher.first(24 * 10)));
        EXPECT_EQ(relay.readThrough('\f'), "ok\f");
        relay.close();
        ASSERT_TRUE(pollUntil([&] { return !QFileInfo::exists(told->savePath); }));
    }
    // The receiver has closed: once the socket thread runs this, it is
    // past the end of the item.
    socketThread.run([] {});

    const QString name = QFileInfo(told->savePath).fileName();
    const QString folder = Folder(c.note ? "ReceiveMessage" : "ReceiveFile");
    if (c.complete) {
        EXPECT_EQ(ReadFile(told->savePath), plain);
        EXPECT_EQ(FilesIn(folder), QStringList{name});
    } else {
        EXPECT_EQ(ReadFile(told->savePath + QStringLiteral(".backup")), plain.first(160));
        EXPECT_EQ(FilesIn(folder), QStringList{name + QStringLiteral(".backup")});
    }
    EXPECT_TRUE(popup.messages().empty());
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains("[ ERROR ] CServiceASyncSocket::Finish() Unknown MDType."));
    EXPECT_TRUE(text.contains(QByteArray("\t[ ERRORINFO ] MDType : ") + (c.note ? "1" : "3")));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwatchedItemTest,
                         ::testing::Values(UnwatchedCase{"CompleteNote", true, true},
                                           UnwatchedCase{"CompleteFile", false, true},
                                           UnwatchedCase{"FailedNote", true, false}),
                         [](const ::testing::TestParamInfo<UnwatchedCase>& info) {
                             return info.param.name;
                         });

// ---- Consent ----

TEST_F(ServiceSocketTest, ConsentModeAnswersReadyWithoutCreatingAFile) {
    SetConsent(true);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(TransferPackets::FileOpener(kSender, 100)));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    EXPECT_TRUE(FilesIn(Folder("ReceiveFile")).isEmpty());
    ASSERT_TRUE(relay.write(TransferPackets::ConsentRequest(kSender, 100)));
    ASSERT_TRUE(view.waitFor(UM_ASK_ACCEPT_FILE));
    EXPECT_EQ(view.first(UM_ASK_ACCEPT_FILE)->sender, kSender);
    EXPECT_TRUE(FilesIn(Folder("ReceiveFile")).isEmpty());
    EXPECT_FALSE(view.first(UM_NOTIFY_RECEIVING_FILE).has_value());
    // The sender gives up while the question is open: the dialog is told.
    relay.close();
    ASSERT_TRUE(pollUntil([&] {
        for (const EventRecorder::Message& m : dialog.messages())
            if (m.message == UM_ALLOW_CANCELLED)
                return true;
        return false;
    }));
    EXPECT_TRUE(FilesIn(Folder("ReceiveFile")).isEmpty());
    EXPECT_TRUE(popup.messages().empty());
}

struct ConsentCase {
    const char* name;
    bool note;
    bool viaPass;      // "allow_pass" instead of "allow_rq"
    bool dialogOpens;  // the main view returns a dialog
    bool userAccepts;
    qsizetype size;
    QByteArray answer;  // the receiver's answer to the consent line
    bool received;
};

class ConsentTest : public ServiceSocketTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, AnswersAndReceivesAsTheUserDecides) {
    const ConsentCase& c = GetParam();
    SetConsent(true);
    if (!c.dialogOpens)
        view.dialog = {};
    const QByteArray plain = Bytes(c.size);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(c.note ? TransferPackets::NoteOpener(kSender, plain.size())
                                   : TransferPackets::FileOpener(kSender, plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    ASSERT_TRUE(relay.write(c.viaPass ? TransferPackets::ConsentPass(kSender, plain.size())
                                      : TransferPackets::ConsentRequest(kSender, plain.size())));
    const std::uint32_t ask = c.note ? UM_ASK_ACCEPT_MESSAGE : UM_ASK_ACCEPT_FILE;
    if (!c.viaPass) {
        ASSERT_TRUE(view.waitFor(ask));
        if (c.dialogOpens)
            socketThread.run([&] { view.asking()->AnswerAllow(c.userAccepts); });
    }
    EXPECT_EQ(relay.readThrough('\f'), c.answer);
    EXPECT_EQ(view.first(ask).has_value(), !c.viaPass);
    const char* kind = c.note ? "ReceiveMessage" : "ReceiveFile";
    if (!c.received) {
        // Nothing more is answered, and nothing is kept once the sender
        // leaves.
        EXPECT_TRUE(relay.readFor(50).isEmpty());
        relay.close();
        EXPECT_TRUE(FilesIn(Folder(kind)).isEmpty());
        EXPECT_FALSE(view.first(c.note ? UM_NOTIFY_RECEIVING_MESSAGE : UM_NOTIFY_RECEIVING_FILE)
                         .has_value());
        return;
    }
    if (c.size > 0) {
        ASSERT_TRUE(relay.write(CipherOf(plain)));
    }
    ASSERT_TRUE(UntilClosed(relay).has_value());
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    const QStringList files = FilesIn(Folder(kind));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(ReadFile(Folder(kind) + files[0]), plain);
    // No cancel for a dialog that has answered.
    for (const EventRecorder::Message& m : dialog.messages())
        EXPECT_NE(m.message, UM_ALLOW_CANCELLED);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentTest,
    ::testing::Values(
        ConsentCase{"FileAccepted", false, false, true, true, 3000, "allow_ok\f", true},
        ConsentCase{"NoteAccepted", true, false, true, true, 17, "allow_ok\f", true},
        ConsentCase{"ZeroSizeAccepted", false, false, true, true, 0, "allow_ok\f", true},
        ConsentCase{"Refused", false, false, true, false, 3000, "allow_no\f", false},
        ConsentCase{"NoDialogIsARefusal", true, false, false, true, 17, "allow_no\f", false},
        ConsentCase{"NoteWithoutAttachmentsPasses", true, true, true, true, 17, "allow_ok\f", true},
        ConsentCase{"ZeroSizePass", true, true, true, true, 0, "allow_ok\f", true}),
    [](const ::testing::TestParamInfo<ConsentCase>& info) { return info.param.name; });

// ---- In-chat files ----

class ChatFileTest : public ServiceSocketTest {
protected:
    void SetUp() override {
        ServiceSocketTest::SetUp();
        received = dir.filePath(QStringLiteral("received"));
        ASSERT_TRUE(QDir().mkpath(received));
        view.chatFolder = received;
        view.chatFileName = QStringLiteral("report.txt");
    }
    QByteArray Opener(qsizetype size) const {
        return TransferPackets::ChatFileOpener(kSender, size, 4, 2, QStringLiteral("12kim"));
    }
    QString received;
};

TEST_F(ChatFileTest, ArrivesUnderTheNameTheChatChoseOnlyWhenComplete) {
    const QByteArray plain = Bytes(5000);
    const QByteArray cipher = CipherOf(plain);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(Opener(plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    const std::optional<MainViewDouble::Seen> asked = view.first(UM_WHISPER_DATA);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->chat.strSenderId, kSender);
    EXPECT_EQ(asked->chat.strChatKey, QStringLiteral("12kim"));
    EXPECT_EQ(asked->chat.nFileNumber, 4);
    EXPECT_EQ(asked->chat.nSequenceIndex, 2);
    const std::uint32_t id = asked->chat.nTransferId;
    EXPECT_GE(id, kFirstTransferId);
    ASSERT_TRUE(WaitForProgress(chat, progress::kChatFileStarted));

    ASSERT_TRUE(relay.write(cipher.first(2400)));
    EXPECT_EQ(relay.readThrough('\f'), "ok\f");
    EXPECT_FALSE(QFileInfo::exists(received + QStringLiteral("/report.txt")))
        << "a partial file under its real name";
    ASSERT_TRUE(relay.write(cipher.sliced(2400)));
    ASSERT_TRUE(UntilClosed(relay).has_value());
    ASSERT_TRUE(WaitForProgress(chat, progress::kDone));
    EXPECT_EQ(ReadFile(received + QStringLiteral("/report.txt")), plain);
    EXPECT_EQ(FilesIn(received), QStringList{QStringLiteral("report.txt")});
    for (const auto& [w, l] : ProgressOf(chat))
        EXPECT_EQ(l, static_cast<std::intptr_t>(id));
    EXPECT_TRUE(popup.messages().empty());
}

TEST_F(ChatFileTest, AnEmptyFileArrivesRightAfterItsOpener) {
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(Opener(0)));
    const std::optional<QByteArray> rest = UntilClosed(relay);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(*rest, "ready\f");
    ASSERT_TRUE(WaitForProgress(chat, progress::kDone));
    EXPECT_EQ(FilesIn(received), QStringList{QStringLiteral("report.txt")});
    EXPECT_TRUE(ReadFile(received + QStringLiteral("/report.txt")).isEmpty());
}

struct ChatFailureCase {
    const char* name;
    qsizetype sentBeforeEnd;  // -1: nothing after the opener is answered
    bool reset;
    int code;
};

class ChatFileFailureTest : public ChatFileTest,
                            public ::testing::WithParamInterface<ChatFailureCase> {};

// Whatever the moment, the chat view hears of the failure and nothing is
// left in the folder.
TEST_P(ChatFileFailureTest, LeavesNoPartialFileAndTellsTheChat) {
    const ChatFailureCase& c = GetParam();
    const QByteArray plain = Bytes(3000);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(Opener(plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    if (c.sentBeforeEnd > 0) {
        ASSERT_TRUE(relay.write(CipherOf(plain).first(c.sentBeforeEnd)));
        EXPECT_EQ(relay.readThrough('\f'), "ok\f");
    }
    if (c.reset)
        relay.reset();
    else
        relay.close();
    ASSERT_TRUE(WaitForProgress(chat, static_cast<std::uintptr_t>(c.code)));
    EXPECT_TRUE(FilesIn(received).isEmpty()) << FilesIn(received).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatFileFailureTest,
    ::testing::Values(
        ChatFailureCase{"ClosedBeforeAnyData", 0, false, progress::kChatFileSenderClosed},
        ChatFailureCase{"ClosedMidFile", 24 * 40, false, progress::kChatFileSenderClosed},
        ChatFailureCase{"ResetMidFile", 24 * 40, true, progress::kChatFileSenderClosed}),
    [](const ::testing::TestParamInfo<ChatFailureCase>& info) { return info.param.name; });

// The chat view asked the user before it chose a name that is taken: the
// complete file replaces the old one, a broken transfer leaves it as it was.
class ChatFileOverTheUsersFileTest : public ChatFileTest,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(ChatFileOverTheUsersFileTest, ReplacesItOnlyWhenTheNewOneIsComplete) {
    const bool complete = GetParam();
    view.chatReplaces = true;
    const QString mine = received + QStringLiteral("/report.txt");
    {
        QFile file(mine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own report");
    }
    const QByteArray plain = Bytes(3000);
    const QByteArray cipher = CipherOf(plain);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(Opener(plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    if (complete) {
        ASSERT_TRUE(relay.write(cipher));
        ASSERT_TRUE(UntilClosed(relay).has_value());
        ASSERT_TRUE(WaitForProgress(chat, progress::kDone));
        EXPECT_EQ(ReadFile(mine), plain);
    } else {
        ASSERT_TRUE(relay.write(cipher.first(24 * 40)));
        EXPECT_EQ(relay.readThrough('\f'), "ok\f");
        relay.close();
        ASSERT_TRUE(WaitForProgress(chat, progress::kChatFileSenderClosed));
        EXPECT_EQ(ReadFile(mine), "the user's own report");
    }
    EXPECT_EQ(FilesIn(received), QStringList{QStringLiteral("report.txt")});
}

INSTANTIATE_TEST_SUITE_P(Ends, ChatFileOverTheUsersFileTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Complete" : "Broken";
                         });

// The name was free when the chat chose it, but another file took it while
// this one arrived (a second file of that name accepted into the folder, or
// the user's own): the complete file takes the next free numbered name and
// what stands under the name stays.
class ChatFileNameTakenMeanwhileTest : public ChatFileTest,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(ChatFileNameTakenMeanwhileTest, KeepsTheOtherFileAndTakesTheNextFreeName) {
    const int taken = GetParam();
    QStringList names = {QStringLiteral("report.txt")};
    for (int n = 1; n < taken; ++n)
        names << QStringLiteral("report%1.txt").arg(n, 2, 10, QLatin1Char('0'));
    const QByteArray plain = Bytes(3000);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(Opener(plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    for (const QString& name : names) {
        QFile file(received + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        file.write("kept: " + name.toUtf8());
    }
    ASSERT_TRUE(relay.write(CipherOf(plain)));
    ASSERT_TRUE(UntilClosed(relay).has_value());
    ASSERT_TRUE(WaitForProgress(chat, progress::kDone));
    for (const QString& name : names)
        EXPECT_EQ(ReadFile(received + u'/' + name), "kept: " + name.toUtf8());
    const QString mine = QStringLiteral("report%1.txt").arg(taken, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(ReadFile(received + u'/' + mine), plain);
    names << mine;
    names.sort();
    EXPECT_EQ(FilesIn(received), names);
}

INSTANTIATE_TEST_SUITE_P(Taken, ChatFileNameTakenMeanwhileTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("TheName")
                                                    : std::string("TheNameAndItsFirstNumber");
                         });

// Two files of one name accepted into one folder before either ended: the
// second to end does not replace the first.
TEST_F(ChatFileTest, TwoFilesOfOneNameBothStay) {
    const QByteArray first = Bytes(2000);
    const QByteArray second = Bytes(2500).toBase64().left(2500);
    ScriptedPeer one;
    ScriptedPeer two;
    ASSERT_TRUE(StartRelayed(one, 77));
    ASSERT_TRUE(one.write(Opener(first.size())));
    EXPECT_EQ(one.readThrough('\f'), "ready\f");
    ASSERT_TRUE(StartRelayed(two, 78));
    ASSERT_TRUE(two.write(Opener(second.size())));
    EXPECT_EQ(two.readThrough('\f'), "ready\f");
    ASSERT_TRUE(one.write(CipherOf(first)));
    ASSERT_TRUE(UntilClosed(one).has_value());
    ASSERT_TRUE(two.write(CipherOf(second)));
    ASSERT_TRUE(UntilClosed(two).has_value());
    ASSERT_TRUE(pollUntil([&] {
        int done = 0;
        for (const auto& [w, l] : ProgressOf(chat))
            done += w == progress::kDone;
        return done == 2;
    }));
    EXPECT_EQ(ReadFile(received + QStringLiteral("/report.txt")), first);
    EXPECT_EQ(ReadFile(received + QStringLiteral("/report01.txt")), second);
    EXPECT_EQ(FilesIn(received),
              (QStringList{QStringLiteral("report.txt"), QStringLiteral("report01.txt")}));
}

// The chat accepted a file of the offered size: an opener that announces
// more than was offered is refused before any byte is taken, and the chat
// hears that the file failed. Up to the offered size it is received.
struct OfferedSizeCase {
    const char* name;
    std::uint64_t offered;
    qsizetype announced;
    bool received;
};

class ChatFileOfferedSizeTest : public ChatFileTest,
                                public ::testing::WithParamInterface<OfferedSizeCase> {};

TEST_P(ChatFileOfferedSizeTest, HoldsTheOpenerToIt) {
    const OfferedSizeCase& c = GetParam();
    view.chatOfferedSize = c.offered;
    const QByteArray plain = Bytes(c.announced);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(Opener(plain.size())));
    if (!c.received) {
        const std::optional<QByteArray> rest = UntilClosed(relay);
        ASSERT_TRUE(rest.has_value());
        EXPECT_EQ(*rest, "error\f");
        ASSERT_TRUE(WaitForProgress(chat, progress::kChatFileFailed));
        EXPECT_TRUE(FilesIn(received).isEmpty()) << FilesIn(received).join(u' ').toStdString();
        return;
    }
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    ASSERT_TRUE(relay.write(CipherOf(plain)));
    ASSERT_TRUE(UntilClosed(relay).has_value());
    ASSERT_TRUE(WaitForProgress(chat, progress::kDone));
    EXPECT_EQ(ReadFile(received + QStringLiteral("/report.txt")), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatFileOfferedSizeTest,
    ::testing::Values(OfferedSizeCase{"MoreThanOffered", 100, 3000, false},
                      OfferedSizeCase{"OneByteMore", 3000, 3001, false},
                      OfferedSizeCase{"SomethingWhereNothingWasOffered", 0, 1, false},
                      OfferedSizeCase{"AsOffered", 3000, 3000, true}),
    [](const ::testing::TestParamInfo<OfferedSizeCase>& info) { return info.param.name; });

TEST_F(ChatFileTest, AnOfferNoChatExpectsIsRefused) {
    view.chatFolder.reset();
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(Opener(100)));
    const std::optional<QByteArray> rest = UntilClosed(relay);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(*rest, "error\f");
    EXPECT_TRUE(view.first(UM_WHISPER_DATA).has_value());
    EXPECT_TRUE(FilesIn(received).isEmpty());
    EXPECT_TRUE(chat.messages().empty());
}

TEST_F(ChatFileTest, ANameThatWouldLeaveTheFolderStaysInsideIt) {
    view.chatFileName = QStringLiteral("../outside.txt");
    const QByteArray plain = Bytes(20);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(Opener(plain.size())));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    ASSERT_TRUE(relay.write(CipherOf(plain)));
    ASSERT_TRUE(UntilClosed(relay).has_value());
    ASSERT_TRUE(WaitForProgress(chat, progress::kDone));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("outside.txt"))));
    const QStringList files = FilesIn(received);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(ReadFile(received + u'/' + files[0]), plain);
}

// ---- What the receiver refuses ----

struct RefusedCase {
    const char* name;
    bool consent;             // MF_ALLOW_MODE "Y": text lines go on after "ready"
    QList<QByteArray> lines;  // the last one is refused
    QByteArray firstField;
};

class RefusedLineTest : public ServiceSocketTest,
                        public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLineTest, IsAnsweredErrorAndLoggedWithItsFields) {
    const RefusedCase& c = GetParam();
    SetConsent(c.consent);
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    for (qsizetype i = 0; i + 1 < c.lines.size(); ++i) {
        ASSERT_TRUE(relay.write(c.lines[i]));
        if (c.lines[i].startsWith("allow_rq")) {
            ASSERT_TRUE(view.waitFor(UM_ASK_ACCEPT_FILE));  // answered later
        } else {
            EXPECT_EQ(relay.readThrough('\f'), "ready\f");
        }
    }
    ASSERT_TRUE(relay.write(c.lines.back()));
    const std::optional<QByteArray> rest = UntilClosed(relay);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(*rest, "error\f");
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains("[ ERROR ] CServiceASyncSocket::ProcessData() Unknown Packet"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Parameter0 : " + c.firstField));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLineTest,
    ::testing::Values(
        RefusedCase{"UnknownWord", false, {"hello\tthere\f"}, "hello"},
        RefusedCase{"SizeNotANumber", false, {"msg\tkim\t12x\f"}, "msg"},
        RefusedCase{"SignedSize", false, {"file\tkim\t-5\f"}, "file"},
        RefusedCase{"NoSender", false, {"file\t\t5\f"}, "file"},
        RefusedCase{"ChatFileWithFiveFields", false, {"tfow_file\tkim\t10\t1\t2\f"}, "tfow_file"},
        RefusedCase{"ConsentWithoutOpener", true, {"allow_rq\tkim\t10\f"}, "allow_rq"},
        RefusedCase{"ConsentOutsideConsentMode", false, {"allow_pass\tkim\t10\f"}, "allow_pass"},
        RefusedCase{"SecondOpener", true, {"file\tkim\t100\f", "msg\tkim\t100\f"}, "msg"},
        RefusedCase{"ConsentAskedTwice",
                    true,
                    {"file\tkim\t100\f", "allow_rq\tkim\t100\f", "allow_rq\tkim\t100\f"},
                    "allow_rq"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(ServiceSocketTest, TextWithoutAnEndFailsTheTransfer) {
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    // One byte past the longest line, and nothing after it: the receiver
    // may close (even with a reset) once it has that byte, so no write
    // can come after the close.
    const QByteArray prefix = "msg\tkim\t";
    const QByteArray longLine =
        prefix + QByteArray(ServiceReceiveStream::kMaxLineBytes + 1 - prefix.size(), '1');
    for (qsizetype at = 0; at < longLine.size(); at += 1000)
        ASSERT_TRUE(relay.write(longLine.mid(at, 1000)));
    const std::optional<QByteArray> rest = UntilClosed(relay);
    ASSERT_TRUE(rest.has_value()) << "still waiting for the end of an endless line";
    EXPECT_TRUE(rest->isEmpty());
    EXPECT_TRUE(log.contents().contains("CServiceASyncSocket::OnReceive() - Text without"));
    EXPECT_TRUE(FilesIn(Folder("ReceiveMessage")).isEmpty());
}

TEST_F(ServiceSocketTest, DataThatIsNoBlockFailsTheItem) {
    ScriptedPeer relay;
    ASSERT_TRUE(StartRelayed(relay));
    ASSERT_TRUE(relay.write(TransferPackets::FileOpener(kSender, 100)));
    EXPECT_EQ(relay.readThrough('\f'), "ready\f");
    ASSERT_TRUE(relay.write(QByteArray(24, 'A')));  // no "==" at its end
    ASSERT_TRUE(UntilClosed(relay).has_value());
    ASSERT_TRUE(WaitForProgress(popup, 0));
    EXPECT_EQ(ProgressOf(popup).back(),
              std::make_pair(std::uintptr_t{0}, std::intptr_t{progress::kFailed}));
    const QStringList files = FilesIn(Folder("ReceiveFile"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".rfb.backup")));
}

// ---- The listener ----

TEST_F(ServiceSocketTest, ListenerServesAPeerThatConnectsDirectly) {
    const int port = StartListener();
    ASSERT_NE(port, 0);
    const QByteArray plain = Bytes(700);
    {
        ConnectingPeer peer(port);
        ASSERT_TRUE(peer.write(TransferPackets::FileOpener(kSender, plain.size())));
        ASSERT_TRUE(view.waitFor(UM_NOTIFY_RECEIVING_FILE));
        ASSERT_TRUE(peer.write(CipherOf(plain)));
        const std::optional<QByteArray> answers = peer.readToEnd();
        ASSERT_TRUE(answers.has_value());
        EXPECT_TRUE(answers->startsWith("ready\f"));
    }
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    const MainViewDouble::Seen told = *view.first(UM_NOTIFY_RECEIVING_FILE);
    EXPECT_GE(told.transferId, kFirstTransferId);
    EXPECT_EQ(ReadFile(told.savePath), plain);
    StopListener();
}

// A direct in-chat file whose sender leaves before any data: the chat
// still hears of it, so its entry does not wait for ever.
TEST_F(ChatFileTest, ADirectSenderThatLeavesBeforeAnyDataIsReported) {
    const int port = StartListener();
    ASSERT_NE(port, 0);
    {
        ConnectingPeer peer(port);
        ASSERT_TRUE(peer.write(Opener(100)));
        EXPECT_EQ(peer.readThrough('\f'), "ready\f");
    }
    ASSERT_TRUE(WaitForProgress(chat, progress::kChatFileSenderClosed));
    EXPECT_TRUE(FilesIn(received).isEmpty());
    StopListener();
}

// ---- With the relay double ----

// A sender waits at the relay under a number past 2^31; this client's
// connection for that number meets it and the note comes through.
TEST_F(ServiceSocketTest, PairsWithAWaitingSenderAtTheRelayDouble) {
    relayserver::RelayServer relayServer;
    ASSERT_TRUE(relayServer.listen(0));
    relayServer.setNextRelayNumber(3000000000u);
    ConnectingPeer sender(relayServer.port());
    ASSERT_TRUE(sender.write(TransferPackets::RelayHi(relayServer.port())));
    EXPECT_EQ(sender.readThrough('\f'), "welcome\t3000000000\f");

    ASSERT_TRUE(ConnectToRelay(relayServer.port(), 3000000000u));
    EXPECT_EQ(sender.readThrough('\f'), "type\f");
    const QByteArray plain = Bytes(3000);
    ASSERT_TRUE(sender.write(TransferPackets::NoteOpener(kSender, plain.size())));
    EXPECT_EQ(sender.readThrough('\f'), "ready\f");
    ASSERT_TRUE(sender.write(CipherOf(plain)));
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    EXPECT_EQ(ReadFile(view.first(UM_NOTIFY_RECEIVING_MESSAGE)->savePath), plain);
}

// ---- With the transfer manager ----

// The manager as a login starts it: its socket thread hosts the listener
// and every service socket.
class ManagedServiceTest : public ServiceSocketTest {
protected:
    void SetUp() override {
        ServiceSocketTest::SetUp();
        CServerInfo_::SetP2PPort(0);
        ASSERT_TRUE(Manager().init(view.handle()));
        port = transfer::test::ListeningPort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        Manager().cleanup();
        CServerInfo_::SetP2PPort(0);
        ServiceSocketTest::TearDown();
    }
    static CUpDownManager& Manager() { return CUpDownManager::Instance(); }

    // The file opener answered and `sent` of the data's text written.
    void StartFile(ConnectingPeer& peer, const QByteArray& plain, qsizetype sent) {
        ASSERT_TRUE(peer.write(TransferPackets::FileOpener(kSender, plain.size())));
        EXPECT_EQ(peer.readThrough('\f'), "ready\f");
        if (sent > 0) {
            ASSERT_TRUE(peer.write(CipherOf(plain).first(sent)));
            EXPECT_EQ(peer.readThrough('\f'), "ok\f");
        }
    }

    quint16 port = 0;
};

// The consent dialog answers by the transfer id; the manager runs the
// answer on the socket thread.
TEST_F(ManagedServiceTest, ConsentGivenByIdReachesTheSocket) {
    SetConsent(true);
    const QByteArray plain = Bytes(2000);
    ConnectingPeer peer(port);
    StartFile(peer, plain, 0);
    ASSERT_TRUE(peer.write(TransferPackets::ConsentRequest(kSender, plain.size())));
    ASSERT_TRUE(view.waitFor(UM_ASK_ACCEPT_FILE));
    const std::uint32_t id = view.first(UM_ASK_ACCEPT_FILE)->transferId;
    ASSERT_GE(id, kFirstTransferId);
    ASSERT_TRUE(Manager().AnswerAllow(id, true));
    EXPECT_EQ(peer.readThrough('\f'), "allow_ok\f");
    ASSERT_TRUE(peer.write(CipherOf(plain)));
    ASSERT_TRUE(peer.readToEnd().has_value());
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    EXPECT_EQ(ReadFile(view.first(UM_NOTIFY_RECEIVING_FILE)->savePath), plain);
}

// The manager's cancel right after the receiver answered a few megabytes:
// the workers may still be deciphering and writing them, and the part kept
// under the ".backup" name holds every byte that was answered "ok".
TEST_F(ManagedServiceTest, ACancelMidBatchKeepsEveryAnsweredByte) {
    const QByteArray plain = Bytes(8 * 1024 * 1024 + 5);
    const QByteArray cipher = CipherOf(plain);
    constexpr qsizetype kAnswered = 3 * 1024 * 1024 / 24 * 24;  // whole groups
    ConnectingPeer peer(port);
    StartFile(peer, plain, 0);
    ASSERT_TRUE(peer.write(cipher.first(kAnswered)));
    // One "ok" for every read of 512 bytes.
    const qsizetype answers = (kAnswered + kServiceReceiveSize - 1) / kServiceReceiveSize;
    for (qsizetype i = 0; i < answers; ++i)
        ASSERT_EQ(peer.readThrough('\f'), "ok\f") << i;
    const std::uint32_t id = view.first(UM_NOTIFY_RECEIVING_FILE)->transferId;
    ASSERT_TRUE(Manager().PostP2PSocketThreadMessage(UMT_DISCONNECT_P2P_SERVICE, id));
    EXPECT_TRUE(peer.readToEnd().has_value());
    ASSERT_TRUE(WaitForProgress(popup, 0));
    EXPECT_EQ(ProgressOf(popup).back(),
              std::make_pair(std::uintptr_t{0}, std::intptr_t{progress::kCancelled}));
    const QStringList files = FilesIn(Folder("ReceiveFile"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".rfb.backup")));
    const QByteArray kept = ReadFile(Folder("ReceiveFile") + files[0]);
    EXPECT_EQ(kept.size(), kAnswered / 24 * 16);
    EXPECT_TRUE(kept == plain.first(kAnswered / 24 * 16)) << "the kept part differs";
}

// A large file in one go: the runs are deciphered side by side and written
// in order.
TEST_F(ManagedServiceTest, ALargeFileIsWrittenInOrderWhateverTheWorkers) {
    QByteArray plain = Bytes(6 * 1024 * 1024 + 7);
    for (qsizetype at = 0, piece = 0; at + 8 <= plain.size(); at += 1024, ++piece)
        std::memcpy(plain.data() + at, &piece, 8);
    ConnectingPeer peer(port);
    StartFile(peer, plain, 0);
    ASSERT_TRUE(peer.write(CipherOf(plain)));
    ASSERT_TRUE(peer.readToEnd().has_value());
    ASSERT_TRUE(WaitForProgress(popup, progress::kDone));
    EXPECT_TRUE(ReadFile(view.first(UM_NOTIFY_RECEIVING_FILE)->savePath) == plain);
}

// Logging out: the next read of a running transfer ends it as cancelled.
TEST_F(ManagedServiceTest, ReadWhileTheManagerCleansUpCancelsTheItem) {
    const QByteArray plain = Bytes(1000);
    const QByteArray cipher = CipherOf(plain);
    ConnectingPeer peer(port);
    StartFile(peer, plain, 240);
    std::atomic<bool> cleaned{false};
    std::thread logout([&] {
        Manager().cleanup();
        cleaned = true;
    });
    ASSERT_TRUE(pollUntil([] { return Manager().IsCleaningUp(); }));
    ASSERT_TRUE(peer.write(cipher.sliced(240, 240)));
    EXPECT_TRUE(peer.readToEnd().has_value());
    platform::test::joinFinished(logout, pollUntil([&] { return cleaned.load(); }));
    ASSERT_TRUE(WaitForProgress(popup, 0));
    EXPECT_EQ(ProgressOf(popup).back(),
              std::make_pair(std::uintptr_t{0}, std::intptr_t{progress::kCancelled}));
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains("[ WARNING ] CServiceASyncSocket::OnReceive() - Download failed."));
    EXPECT_TRUE(text.contains("[ WARNING ] \tCUpDwonManager"));
    const QStringList files = FilesIn(Folder("ReceiveFile"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".rfb.backup")));
    EXPECT_EQ(ReadFile(Folder("ReceiveFile") + files[0]), plain.first(160));
}

}  // namespace
