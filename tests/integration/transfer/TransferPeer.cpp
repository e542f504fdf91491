#include "tests/integration/transfer/TransferPeer.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

#include "client/transfer/CFileMDAsyncSocket.h"
#include "client/transfer/CMessageMDAsyncSocket.h"
#include "client/transfer/CReceiveReservedSocket.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/CTFOWFileMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferWorkers.h"
#include "client/transfer/_tagTFOWReceivePath.h"
#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/MDFieldEntry.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/rtf/RtfWriter.h"

using namespace transfer;

namespace {

// As long as the test waits for the peer to start.
constexpr int kListenerWaitMs = 20000;

QString TimeText() {
    return platform::clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The header block of a note as the note window sends it: the record of the
// note as the recipient keeps it (the sender as its peer), then the note's
// rich text. The receiver stores the stream as it comes, so the block is a
// received note's file up to its attachments.
QByteArray NoteHeaderBlock(const QString& sender, const QString& text) {
    QTextDocument document;
    document.setPlainText(text);
    const QByteArray rtf = platform::RtfWriter::write(document);
    _tagMessengerData record;
    record.m_nKind = CMDFile::kReceiveMessage;
    record.m_lstPeer = {{sender, sender}};
    record.m_strTime = TimeText();
    record.m_strField3 = QString::number(rtf.size());
    record.m_strBody = text;
    return CMDFile::BuildMDImage(CMDFile::BuildMDRecord(record, QByteArray("\f")), rtf);
}

// The header block of a file batch: the received item's record with the
// file list; the files follow it on the wire.
QByteArray FileHeaderBlock(const QString& sender, const QStringList& paths, quint64& sizeSum) {
    QList<MDFieldEntry> entries;
    sizeSum = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const auto size = static_cast<quint64>(info.size());
        entries.append({false, size, size, info.fileName()});
        sizeSum += size;
    }
    _tagMessengerData record;
    record.m_nKind = CMDFile::kReceiveFile;
    record.m_lstPeer = {{sender, sender}};
    record.m_strTime = TimeText();
    record.m_strField3 = QStringLiteral("0");
    return CMDFile::BuildMDImage(
        CMDFile::BuildMDRecord(record, CFileMD::BuildAttachmentList(entries)), QByteArray());
}

struct Route {
    bool relay;
    bool switched;
};

std::optional<Route> RouteOf(const QString& mode) {
    if (mode == u"direct")
        return Route{false, false};
    if (mode == u"switched")
        return Route{true, true};
    if (mode == u"stored")
        return Route{true, false};
    return std::nullopt;
}

}  // namespace

// The progress window of one incoming item: says what it hears, and whether
// the item ended well.
class TransferPeer::ItemWindow final : public platform::MessageTarget {
public:
    // A chat file's progress carries its id as lParam and its failures as
    // codes of their own.
    ItemWindow(const QString& path, bool chatFile)
        : path_(path),
          chatFile_(chatFile),
          registration_(platform::MessageDispatcher::instance().registerTarget(*this)) {}
    platform::WindowHandle handle() const { return registration_.handle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message != UM_TRANSFER_PROGRESS)
            return 0;
        Say(QStringLiteral("progress %1 %2").arg(wParam).arg(lParam));
        if (wParam == progress::kDone)
            Say(QStringLiteral("received ") + path_);
        else if (!chatFile_ && wParam == 0 && lParam != 0)
            Say(QStringLiteral("failed %1 %2").arg(path_).arg(lParam));
        else if (chatFile_ && wParam >= progress::kChatFileSenderClosed &&
                 wParam <= progress::kChatFileCancelled)
            Say(QStringLiteral("failed %1 %2").arg(path_).arg(wParam));
        return 0;
    }

private:
    QString path_;
    bool chatFile_;
    platform::WindowRegistration registration_;
};

// The consent question of one incoming item; the answer comes as a command.
class TransferPeer::ConsentWindow final : public platform::MessageTarget {
public:
    explicit ConsentWindow(std::uint32_t id)
        : id_(id), registration_(platform::MessageDispatcher::instance().registerTarget(*this)) {}
    platform::WindowHandle handle() const { return registration_.handle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        if (message == UM_ALLOW_CANCELLED)
            Say(QStringLiteral("allow-cancelled %1").arg(id_));
        return 0;
    }

private:
    std::uint32_t id_;
    platform::WindowRegistration registration_;
};

TransferPeer::TransferPeer(const TransferPeerOptions& options)
    : options_(options), input_(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&input_, &QSocketNotifier::activated, this, &TransferPeer::ReadCommands);
}

TransferPeer::~TransferPeer() = default;

void TransferPeer::Say(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

bool TransferPeer::start() {
    const QDir home(options_.home);
    const QString config = home.filePath(QStringLiteral("Messenger.Config"));
    const QString archive = home.filePath(QStringLiteral("archive"));
    if (!QDir().mkpath(archive)) {
        Say(QStringLiteral("error no archive folder ") + archive);
        return false;
    }
    CEnviromentInfo_::SetConfigFilePath(config);
    CIniWriter(config).WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                   QString::fromLatin1(settings::kDefaultMdPath), archive);
    CLogFile::Instance().Open(home.filePath(QStringLiteral("transfer.log")), false);
    if (options_.cipherWorkers > 0 && !TransferWorkers::SetWorkerCount(options_.cipherWorkers)) {
        Say(QStringLiteral("error the transfer workers are running"));
        return false;
    }
    CMyInfo_::SetUserId(options_.user);
    CServerInfo_::SetP2PPort(options_.p2pPort);
    CServerInfo_::SetRelayAddress(options_.relayHost);
    CServerInfo_::SetRelayPort(options_.relayPort);
    CDBEmulator::Instance().AddConfigurationInfo(options_.consentMode
                                                     ? QStringLiteral("MF_ALLOW_MODE:Y")
                                                     : QStringLiteral("MF_ALLOW_MODE:N"));

    registration_ = platform::MessageDispatcher::instance().registerTarget(*this);
    CUpDownManager& manager = CUpDownManager::Instance();
    manager.init(registration_.handle());
    // init waits for the listener only so long: on a busy machine it may
    // listen a little after init has returned.
    const QDeadlineTimer deadline(kListenerWaitMs);
    while (manager.ListenerPort() == 0 && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const quint16 port = manager.ListenerPort();
    if (port == 0) {
        Say(QStringLiteral("error no listener"));
        return false;
    }
    Say(QStringLiteral("listening %1").arg(port));
    return true;
}

void TransferPeer::ReadCommands() {
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // The test is gone: log out as "quit" would.
        Quit();
        return;
    }
    pending_.append(buffer, got);
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (!line.isEmpty())
            RunCommand(line);
    }
}

void TransferPeer::RunCommand(const QString& line) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    const QString& command = words[0];
    if ((command == u"note" || command == u"file") && words.size() >= 6) {
        // A note's text is the rest of the line.
        SendItem(command == u"file", words, line.section(u' ', 5, -1, QString::SectionSkipEmpty));
    } else if (command == u"chatfile" && words.size() == 9) {
        SendChatFile(words);
    } else if (command == u"chat-accept" && words.size() == 6) {
        AcceptChatFile(words);
    } else if (command == u"relay-join" && words.size() == 2) {
        const std::uint32_t id =
            CUpDownManager::Instance().AddP2PService(registration_.handle(), words[1].toUInt());
        Say(QStringLiteral("joining %1").arg(id));
    } else if (command == u"fetch" && words.size() == 1) {
        CUpDownManager::Instance().StartReceiveReserved(registration_.handle(), false, false);
        Say(QStringLiteral("fetching"));
    } else if (command == u"allow" && words.size() == 3) {
        if (!CUpDownManager::Instance().AnswerAllow(words[1].toUInt(), words[2] == u"yes"))
            Say(QStringLiteral("error answer not posted ") + words[1]);
    } else if (command == u"quit" && words.size() == 1) {
        Quit();
    } else {
        Say(QStringLiteral("error unknown command ") + line);
    }
}

void TransferPeer::SendItem(bool file, const QStringList& words, const QString& rest) {
    const std::intptr_t ownerData = nextOwnerData_++;
    const QString& recipient = words[1];
    const QString& host = words[2];
    const int port = words[3].toInt();
    const std::optional<Route> route = RouteOf(words[4]);
    if (!route) {
        Say(QStringLiteral("refused %1 unknown mode").arg(ownerData));
        return;
    }
    std::unique_ptr<CMDAsyncSocket> socket;
    bool filled = false;
    if (file) {
        const QStringList paths = words.mid(5);
        quint64 sizeSum = 0;
        const QByteArray header = FileHeaderBlock(options_.user, paths, sizeSum);
        auto sender = std::make_unique<CFileMDAsyncSocket>();
        filled = sender->SetTransferInfo(recipient, route->relay, route->switched, false, QString(),
                                         ownerData, header, sizeSum, paths, registration_.handle());
        socket = std::move(sender);
    } else {
        const QByteArray header = NoteHeaderBlock(options_.user, rest);
        auto sender = std::make_unique<CMessageMDAsyncSocket>();
        filled = sender->SetTransferInfo(recipient, route->relay, route->switched, false, QString(),
                                         ownerData, header, static_cast<quint64>(header.size()), {},
                                         registration_.handle());
        socket = std::move(sender);
    }
    if (!filled) {
        Say(QStringLiteral("refused %1 not announceable").arg(ownerData));
        return;
    }
    const std::uint32_t id = CUpDownManager::Instance().AddP2PClient(socket, host, port);
    if (id == 0) {
        Say(QStringLiteral("refused %1 not registered").arg(ownerData));
        return;
    }
    Say(QStringLiteral("sending %1 %2").arg(ownerData).arg(id));
}

namespace {

QString ChatFileKey(const QString& sender, int number, int sequence, const QString& chatKey) {
    return QStringLiteral("%1 %2 %3 %4").arg(sender).arg(number).arg(sequence).arg(chatKey);
}

}  // namespace

// The chat's socket as the chat view starts it once the peer accepted; its
// events carry its transfer id, and the relay's "welcome" is said here
// instead of going to the messenger server.
void TransferPeer::SendChatFile(const QStringList& words) {
    const std::intptr_t ownerData = nextOwnerData_++;
    const std::optional<Route> route = RouteOf(words[4]);
    if (!route || (route->relay && !route->switched)) {
        Say(QStringLiteral("refused %1 unknown mode").arg(ownerData));
        return;
    }
    const QString& path = words[8];
    auto sender = std::make_unique<CTFOWFileMDAsyncSocket>();
    if (!sender->SetTransferInfo(words[1], words[5].toInt(), words[6].toInt(), path,
                                 static_cast<quint64>(QFileInfo(path).size()), words[7],
                                 registration_.handle())) {
        Say(QStringLiteral("refused %1 not announceable").arg(ownerData));
        return;
    }
    sender->SetRelayMode(route->relay, route->switched);
    sender->SetRelayRequest(
        [ownerData](const QString&, std::uint32_t number, platform::WindowHandle) {
            Say(QStringLiteral("welcome %1 %2").arg(number).arg(ownerData));
            return true;
        });
    std::unique_ptr<CMDAsyncSocket> socket = std::move(sender);
    const std::uint32_t id =
        CUpDownManager::Instance().AddP2PClient(socket, words[2], words[3].toInt());
    if (id == 0) {
        Say(QStringLiteral("refused %1 not registered").arg(ownerData));
        return;
    }
    Say(QStringLiteral("sending %1 %2").arg(ownerData).arg(id));
}

void TransferPeer::AcceptChatFile(const QStringList& words) {
    const QString key = ChatFileKey(words[1], words[2].toInt(), words[3].toInt(), words[4]);
    acceptedChatFiles_[key] = words[5].toULongLong();
    Say(QStringLiteral("accepted ") + key);
}

// The main view's part of an arriving chat file: the chat that accepted it
// names its target (once) and hears of its end.
std::intptr_t TransferPeer::OnChatFileArriving(std::intptr_t lParam) {
    auto* record = reinterpret_cast<_tagTFOWReceivePath*>(lParam);
    const auto accepted = acceptedChatFiles_.find(ChatFileKey(
        record->strSenderId, record->nFileNumber, record->nSequenceIndex, record->strChatKey));
    if (accepted == acceptedChatFiles_.end())
        return 0;
    const QDir folder(QDir(options_.home).filePath(QStringLiteral("chat")));
    if (!QDir().mkpath(folder.path()))
        return 0;
    record->strFolder = folder.path() + u'/';
    record->strFileName =
        QStringLiteral("%1-%2.bin").arg(record->nFileNumber).arg(record->nSequenceIndex);
    record->nFileSize = accepted->second;
    record->hWhisperWnd = AddItemWindow(folder.filePath(record->strFileName), true)->handle();
    acceptedChatFiles_.erase(accepted);
    Say(QStringLiteral("receiving chatfile ") + folder.filePath(record->strFileName));
    return 1;
}

void TransferPeer::Quit() {
    if (quitting_)
        return;
    quitting_ = true;
    input_.setEnabled(false);
    CUpDownManager::Instance().cleanup();
    CLogFile::Instance().Close();
    Say(QStringLiteral("bye"));
    QCoreApplication::exit(0);
}

TransferPeer::ItemWindow* TransferPeer::AddItemWindow(const QString& path, bool chatFile) {
    items_.push_back(std::make_unique<ItemWindow>(path, chatFile));
    return items_.back().get();
}

// The main view's part of an incoming note or file: a progress window for
// it, handed to the socket while the socket thread waits in the send.
std::intptr_t TransferPeer::OnReceiving(bool file, std::intptr_t lParam) {
    auto* socket = reinterpret_cast<CServiceASyncSocket*>(lParam);
    if (!socket)
        return 0;
    const QString path = socket->GetSavePath();
    ItemWindow* window = AddItemWindow(path);
    if (file)
        socket->SetFileProgressPopupId(window->handle());
    else
        socket->SetMessageProgressPopupId(window->handle());
    Say(QStringLiteral("receiving %1 %2").arg(file ? u"file" : u"note", path));
    return 0;
}

std::intptr_t TransferPeer::OnStoredItem(bool file, std::uintptr_t wParam, std::intptr_t lParam) {
    auto* socket = reinterpret_cast<CReceiveReservedSocket*>(lParam);
    const auto* path = reinterpret_cast<const QString*>(wParam);
    if (!socket || !path)
        return 0;
    socket->SetProgressPopupId(AddItemWindow(*path)->handle());
    Say(QStringLiteral("stored %1 %2").arg(file ? u"file" : u"note", *path));
    return 1;
}

std::intptr_t TransferPeer::OnAskConsent(bool file, std::intptr_t lParam) {
    auto* socket = reinterpret_cast<CServiceASyncSocket*>(lParam);
    if (!socket)
        return 0;
    const std::uint32_t id = socket->GetTransferId();
    consents_.push_back(std::make_unique<ConsentWindow>(id));
    Say(QStringLiteral("ask %1 %2").arg(file ? u"file" : u"note").arg(id));
    return static_cast<std::intptr_t>(consents_.back()->handle().value());
}

std::intptr_t TransferPeer::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
    switch (message) {
        case UM_TRANSFER_EVENT:
            Say(QStringLiteral("event %1 %2").arg(wParam).arg(lParam));
            return 0;
        case UM_RELAY_WELCOME:
            Say(QStringLiteral("welcome %1 %2").arg(wParam).arg(lParam));
            return 0;
        case UM_NOTIFY_RECEIVING_FILE:
        case UM_NOTIFY_RECEIVING_MESSAGE:
            return OnReceiving(message == UM_NOTIFY_RECEIVING_FILE, lParam);
        case UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD:
        case UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD:
            return OnStoredItem(message == UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD, wParam,
                                lParam);
        case UM_ASK_ACCEPT_FILE:
        case UM_ASK_ACCEPT_MESSAGE:
            return OnAskConsent(message == UM_ASK_ACCEPT_FILE, lParam);
        case UM_WHISPER_DATA:
            return OnChatFileArriving(lParam);
        default:
            return 0;
    }
}
