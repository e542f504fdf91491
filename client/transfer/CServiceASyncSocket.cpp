#include "client/transfer/CServiceASyncSocket.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/ServiceReceiveStream.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferOpener.h"
#include "client/transfer/TransferPackets.h"
#include "client/transfer/TransferReceivePipeline.h"
#include "client/transfer/TransferWorkers.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

using namespace transfer;

namespace {

constexpr int kTypeNote = 1;
constexpr int kTypeFile = 3;
constexpr int kTypeChatFile = 14;

// One receive takes up to this many reads' worth of bytes; each read of
// kServiceReceiveSize in it is answered as if it had been a receive of its
// own, so a sender sees the "ok" it streams on for every 512 bytes.
constexpr int kReadsPerNotification = 256;
constexpr qsizetype kMaxReceive = kReadsPerNotification * kServiceReceiveSize;
// Answers are a few bytes; a socket that cannot take them for this many
// tries of 10 ms is broken.
constexpr int kMaxSendTries = 500;
// The range of the C library's rand() on the peers' platform, which the
// names of received items have always carried.
constexpr quint32 kNameRandomRange = 32768;

// Received files are data: never executable.
constexpr QFileDevice::Permissions kReceivedFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
    QFileDevice::ReadOther;

QByteArray cp(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

bool ConsentRequired() {
    return CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("MF_ALLOW_MODE")) ==
           QLatin1String("Y");
}

void LogFields(const char* headline, const QStringList& fields) {
    CLogFile& log = CLogFile::Instance();
    log.Write("%s", headline);
    for (int i = 0; i < fields.size(); ++i)
        log.Write("\t[ ERRORINFO ] Parameter%d : %s", i, cp(fields[i]).constData());
}

}  // namespace

// Everything here is touched on the socket thread only (the main view's
// handlers run while that thread waits in sendMessage and use only the
// members of the class itself).
struct CServiceASyncSocket::Impl {
    int mdType = kTypeNote;
    bool relay = false;
    std::uint32_t relayNumber = 0;
    platform::WindowHandle owner;
    platform::WindowHandle allowDlg;
    platform::WindowHandle whisperWnd;

    ServiceReceiveStream stream;
    quint64 total = 0;
    int lastPercent = 0;
    QString sender;
    int tfowFileNumber = -1;
    int tfowSeqIndex = -1;
    QString tfowChatKey;

    bool openerSeen = false;
    bool consentPending = false;  // "ready" sent in consent mode, no answer yet
    bool consentAsked = false;    // the dialog is open for this item
    std::optional<bool> consentMode;
    bool announced = false;
    bool finished = false;

    // The target, until the data starts; then the pipeline's.
    std::unique_ptr<QFile> file;
    bool fileOpen = false;
    // Deciphers and writes the data behind the socket.
    std::unique_ptr<TransferReceivePipeline> pipeline;
    // Data bytes received, of `cipherTotal` that carry the total.
    quint64 dataBytesIn = 0;
    quint64 cipherTotal = 0;
    bool readPaused = false;  // the pipeline is full: no read until it has room
    bool allReceived = false;
    // Finish ran; its report waits until what was received is written.
    std::optional<std::pair<bool, int>> endWaits;
    bool completed = false;  // the end is reported and the file closed
    QByteArray receiveBuffer;
    bool fileCreated = false;
    // An in-chat file is received under this name beside its target and
    // takes the target's name only when complete.
    QString chatTempPath;
    // The user agreed to replace a file under the target's name.
    bool chatReplacesExisting = false;

    bool ConsentMode() {
        if (!consentMode)
            consentMode = ConsentRequired();
        return *consentMode;
    }
};

CServiceASyncSocket::CServiceASyncSocket() : impl_(std::make_unique<Impl>()) {}

CServiceASyncSocket::~CServiceASyncSocket() {
    CUpDownManager::Instance().OnP2PServiceSocketDestroyed(m_nId);
    if (impl_->completed)
        return;
    // Deleted without an end (the manager gave it up): nothing it made is
    // left under a name that looks complete.
    CloseFile();
    if (impl_->mdType == kTypeChatFile)
        RemoveChatTempFile();
    else
        KeepFailedFile();
}

void CServiceASyncSocket::SetConnectInfo(platform::WindowHandle owner, bool relay,
                                         std::uint32_t relayNumber) {
    impl_->owner = owner;
    impl_->relay = relay;
    impl_->relayNumber = relayNumber;
}

// ---- Network events ----

void CServiceASyncSocket::OnConnect(int error) {
    Impl& d = *impl_;
    CUpDownManager& manager = CUpDownManager::Instance();
    if (!d.relay || error != 0) {
        manager.SetP2PServiceState(m_nId, kIdle);
        manager.SetP2PServiceCloseState(m_nId, kEndedBadly);
        d.finished = true;
        d.completed = true;
        Close();
        DestroyLater();
        return;
    }
    manager.SetP2PServiceState(m_nId, kConnectedState);
    const auto relayPort = static_cast<quint16>(CServerInfo_::GetRelayPort());
    SendAll(TransferPackets::RelayHello(relayPort, d.relayNumber));
    AsyncSelect(FD_READ | FD_CLOSE);
}

void CServiceASyncSocket::OnReceive(int error) {
    (void)error;
    Impl& d = *impl_;
    if (d.finished)
        return;
    qsizetype room = kMaxReceive;
    if (d.pipeline) {
        room = std::min(room, d.pipeline->RoomOrWake());
        if (room == 0) {
            // No read until the pipeline has written some (OnWake).
            d.readPaused = true;
            return;
        }
    }
    d.receiveBuffer.resize(kMaxReceive);
    const int got = Receive(d.receiveBuffer.data(), static_cast<int>(room));
    if (CUpDownManager::Instance().IsCleaningUp()) {
        CLogFile& log = CLogFile::Instance();
        log.Write("[ WARNING ] CServiceASyncSocket::OnReceive() - Download failed.");
        log.Write("[ WARNING ] \t%s",
                  cp(QString::fromUtf8("CUpDwonManager가 현재 cleanup 중입니다. 파일(%1)")
                         .arg(m_strSavePath))
                      .constData());
        Finish(false, -1);
        return;
    }
    if (got < 0) {
        const int failure = GetLastError();
        if (failure != WSAEWOULDBLOCK) {
            Finish(false, failure == WSAECONNRESET ? 1 : 0);
            return;
        }
    } else if (got == 0) {
        return;  // the close notification follows
    } else {
        TakeReceived(QByteArrayView(d.receiveBuffer).first(got));
    }
    if (!d.finished)
        AsyncSelect(FD_READ | FD_CLOSE);
}

// Until an opener starts the data, the bytes go a read of 512 at a time, as
// each line decides what follows it; the data behind goes all at once.
void CServiceASyncSocket::TakeReceived(QByteArrayView bytes) {
    Impl& d = *impl_;
    qsizetype at = 0;
    while (at < bytes.size() && !d.finished && !d.stream.InDataMode()) {
        const qsizetype read = std::min<qsizetype>(kServiceReceiveSize, bytes.size() - at);
        d.stream.Append(bytes.sliced(at, read));
        at += read;
        ProcessBuffered();
    }
    if (at == bytes.size() || d.finished)
        return;
    d.stream.Append(bytes.sliced(at));
    const qsizetype rest = bytes.size() - at;
    RunDataStep(static_cast<int>((rest + kServiceReceiveSize - 1) / kServiceReceiveSize));
}

void CServiceASyncSocket::OnClose(int error) {
    (void)error;
    Finish(false, 1);
}

// ---- Text lines ----

void CServiceASyncSocket::ProcessBuffered() {
    Impl& d = *impl_;
    QStringList fields;
    while (!d.finished && !d.stream.InDataMode()) {
        const ServiceReceiveStream::Line line = d.stream.TakeLine(fields);
        if (line == ServiceReceiveStream::Line::None)
            return;
        if (line == ServiceReceiveStream::Line::Overlong) {
            CLogFile::Instance().Write(
                "[ ERROR ] CServiceASyncSocket::OnReceive() - Text without a packet end "
                "(more than %d bytes).",
                static_cast<int>(ServiceReceiveStream::kMaxLineBytes));
            Finish(false, 0);
            return;
        }
        ProcessData(fields);
    }
    RunDataStep(1);
}

void CServiceASyncSocket::ProcessData(const QStringList& fields) {
    Impl& d = *impl_;
    if (d.finished)
        return;
    const std::optional<TransferOpener> opener = TransferOpener::Parse(fields);
    using Kind = TransferOpener::Kind;
    if (!opener) {
        RefuseUnknownPacket(fields);
        return;
    }
    switch (opener->kind) {
        case Kind::Note:
        case Kind::FileBatch:
            if (d.openerSeen)
                break;
            StartItem(*opener);
            return;
        case Kind::ChatFile:
            if (d.openerSeen)
                break;
            StartChatFile(*opener);
            return;
        case Kind::ConsentRequest:
            if (!d.consentPending || d.consentAsked)
                break;
            AskConsent();
            return;
        case Kind::ConsentPass:
            if (!d.consentPending || d.consentAsked)
                break;
            AnswerAllow(true);
            return;
    }
    RefuseUnknownPacket(fields);
}

void CServiceASyncSocket::RefuseUnknownPacket(const QStringList& fields) {
    LogFields("[ ERROR ] CServiceASyncSocket::ProcessData() Unknown Packet", fields);
    SendAll(TransferPackets::Error());
    Finish(false, 0);
}

// A note or a file batch. The sender's id is the one its opener names: a
// direct connection carries no proof of who is at the other end, so the id
// only tells the user whom the item claims to come from.
void CServiceASyncSocket::StartItem(const TransferOpener& opener) {
    Impl& d = *impl_;
    d.openerSeen = true;
    d.mdType = opener.kind == TransferOpener::Kind::Note ? kTypeNote : kTypeFile;
    d.sender = opener.senderId;
    d.total = opener.total;
    if (d.ConsentMode()) {
        // Nothing is created before the user agrees.
        d.consentPending = true;
        SendAll(TransferPackets::Ready());
        return;
    }
    if (!ReadyDownloadFile()) {
        SendAll(TransferPackets::Error());
        Finish(false, 0);
        return;
    }
    StartData();
    NotifyReceiving();
    if (!d.finished)
        SendAll(TransferPackets::Ready());
}

// A file offered in a chat. The chat that accepted the offer decides: the
// main view's answer to UM_WHISPER_DATA fills the target only when the
// chat's registry holds an accepted, unconnected entry for this sender, file
// number and sequence index; an opener nobody expects gets "error", and so
// does one that announces more than the offer did (the user accepted that
// size, and the sender's own client announces exactly it).
void CServiceASyncSocket::StartChatFile(const TransferOpener& opener) {
    Impl& d = *impl_;
    d.openerSeen = true;
    d.mdType = kTypeChatFile;
    d.sender = opener.senderId;
    d.total = opener.total;
    d.tfowFileNumber = opener.fileNumber;
    d.tfowSeqIndex = opener.sequenceIndex;
    d.tfowChatKey = opener.chatKey;

    _tagTFOWReceivePath record;
    record.nTransferId = m_nId;
    record.strSenderId = d.sender;
    record.strChatKey = d.tfowChatKey;
    record.nFileNumber = d.tfowFileNumber;
    record.nSequenceIndex = d.tfowSeqIndex;
    const std::intptr_t answer = platform::sendMessage(d.owner, UM_WHISPER_DATA, 0,
                                                       reinterpret_cast<std::intptr_t>(&record));
    if (d.finished)
        return;
    if (answer != 0)
        d.whisperWnd = record.hWhisperWnd;
    const QString target = answer != 0
                               ? ReceivedFileNames::PathInside(record.strFolder, record.strFileName)
                               : QString();
    if (!target.isEmpty())
        m_strSavePath = target;
    d.chatReplacesExisting = record.bReplaceExisting;
    if (answer != 0 && d.total > record.nFileSize) {
        CLogFile::Instance().Write(
            "[ ERROR ] CServiceASyncSocket::ProcessData() The opener announces %llu bytes, the "
            "offer %llu.",
            static_cast<unsigned long long>(d.total),
            static_cast<unsigned long long>(record.nFileSize));
        SendAll(TransferPackets::Error());
        Finish(false, 0);
        return;
    }
    if (target.isEmpty() || !ReadyDownloadFile()) {
        SendAll(TransferPackets::Error());
        Finish(false, 0);
        return;
    }
    StartData();
    platform::postMessage(d.whisperWnd, UM_TRANSFER_PROGRESS, progress::kChatFileStarted, m_nId);
    SendAll(TransferPackets::Ready());
}

void CServiceASyncSocket::NotifyReceiving() {
    Impl& d = *impl_;
    const QString sender = d.sender.left(kNotifyTextChars);
    platform::sendMessage(
        d.owner, d.mdType == kTypeNote ? UM_NOTIFY_RECEIVING_MESSAGE : UM_NOTIFY_RECEIVING_FILE,
        reinterpret_cast<std::uintptr_t>(&sender), reinterpret_cast<std::intptr_t>(this));
}

// ---- Consent ----

void CServiceASyncSocket::AskConsent() {
    Impl& d = *impl_;
    d.consentAsked = true;
    const QString sender = d.sender.left(kNotifyTextChars);
    const std::intptr_t dialog = platform::sendMessage(
        d.owner, d.mdType == kTypeNote ? UM_ASK_ACCEPT_MESSAGE : UM_ASK_ACCEPT_FILE,
        reinterpret_cast<std::uintptr_t>(&sender), reinterpret_cast<std::intptr_t>(this));
    if (d.finished)
        return;
    d.allowDlg = platform::WindowHandle::fromParam(dialog);
    // Without a dialog nobody can ever answer: the item is refused now.
    if (!d.allowDlg)
        AnswerAllow(false);
}

void CServiceASyncSocket::AnswerAllow(bool accept) {
    Impl& d = *impl_;
    if (d.finished || !d.consentPending)
        return;
    d.consentPending = false;
    d.allowDlg = {};  // the dialog that answered closes itself
    QByteArray answer = TransferPackets::ConsentRefused();
    if (accept && ReadyDownloadFile()) {
        StartData();
        NotifyReceiving();
        if (d.finished)
            return;
        d.announced = true;
        answer = TransferPackets::ConsentGiven();
    }
    SendAll(answer);
    // An item of size 0 ends here: no data will come to end it.
    RunDataStep(0);
}

// ---- Data ----

void CServiceASyncSocket::StartData() {
    Impl& d = *impl_;
    d.stream.StartData(d.total);
    d.cipherTotal = (d.total + 15) / 16 * 24;
    d.dataBytesIn = 0;
    d.pipeline = std::make_unique<TransferReceivePipeline>(
        TransferWorkers::Cipher(), TransferWorkers::Files(), Waker(), std::move(d.file));
}

void CServiceASyncSocket::RunDataStep(int reads) {
    Impl& d = *impl_;
    if (d.finished || !d.stream.InDataMode())
        return;
    if (d.stream.HasBufferedBytes() || d.stream.IsComplete())
        ProcessFileData(reads);
}

void CServiceASyncSocket::ProcessFileData(int reads) {
    Impl& d = *impl_;
    if (!d.fileOpen ||
        (d.mdType != kTypeNote && d.mdType != kTypeFile && d.mdType != kTypeChatFile)) {
        Finish(false, 0);
        return;
    }
    // The reads that leave bytes missing, each answered "ok": all but the
    // last hold kServiceReceiveSize bytes.
    const quint64 before = d.dataBytesIn;
    const auto added = static_cast<quint64>(d.stream.BufferedBytes());
    int answers = 0;
    for (int read = 1; read <= reads; ++read) {
        const quint64 through =
            before + std::min<quint64>(static_cast<quint64>(read) * kServiceReceiveSize, added);
        if (through < d.cipherTotal)
            ++answers;
    }
    d.dataBytesIn = before + added;

    QByteArray groups;
    qsizetype keep = 0;
    const bool wellFormed = d.stream.TakeGroups(groups, keep);
    if (!groups.isEmpty())
        d.pipeline->Push(std::move(groups), keep);
    if (!wellFormed) {
        LogInvalidData();
        Finish(false, 0);
        return;
    }
    if (!d.stream.IsComplete())
        ReportProgress();
    if (answers > 0)
        SendAll(TransferPackets::Ok().repeated(answers));
    if (d.stream.IsComplete()) {
        d.allReceived = true;
        EndOnceWritten();
    }
}

void CServiceASyncSocket::LogInvalidData() {
    CLogFile::Instance().Write(
        "[ ERROR ] CServiceASyncSocket::ProcessFileData() Invalid data block.");
}

// Everything has come: the item ends once it is all in the file.
void CServiceASyncSocket::EndOnceWritten() {
    Impl& d = *impl_;
    if (!d.pipeline->IdleOrWake() || EndOnPipelineFailure())
        return;  // OnWake comes back here once the pipeline is done
    Finish(d.pipeline->Written() == d.total, 0);
}

bool CServiceASyncSocket::EndOnPipelineFailure() {
    Impl& d = *impl_;
    switch (d.pipeline->GetFailure()) {
        case TransferReceivePipeline::Failure::None:
            return false;
        case TransferReceivePipeline::Failure::InvalidGroup:
            LogInvalidData();
            break;
        case TransferReceivePipeline::Failure::WriteFailed:
            CLogFile::Instance().Write(
                "[ ERROR ] CServiceASyncSocket::ProcessFileData() File write failed. FileName : %s",
                cp(d.mdType == kTypeChatFile ? d.chatTempPath : m_strSavePath).constData());
            break;
    }
    Finish(false, 0);
    return true;
}

void CServiceASyncSocket::OnWake() {
    Impl& d = *impl_;
    if (d.completed || !d.pipeline)
        return;
    if (d.endWaits) {
        if (d.pipeline->IdleOrWake())
            CompleteFinish(d.endWaits->first, d.endWaits->second);
        return;
    }
    if (d.finished || EndOnPipelineFailure())
        return;
    if (d.allReceived) {
        EndOnceWritten();
        return;
    }
    if (d.readPaused && d.pipeline->RoomOrWake() > 0) {
        d.readPaused = false;
        AsyncSelect(FD_READ | FD_CLOSE);
    }
}

// Progress below the end, by what has been received: once per percent.
void CServiceASyncSocket::ReportProgress() {
    Impl& d = *impl_;
    const quint64 received = d.stream.Received();
    if (d.total == 0 || received >= d.total)
        return;
    const int percent = std::min(
        99, static_cast<int>(static_cast<double>(received) * 100.0 / static_cast<double>(d.total)));
    if (percent != d.lastPercent) {
        d.lastPercent = percent;
        platform::postMessage(ProgressWindow(), UM_TRANSFER_PROGRESS,
                              static_cast<std::uintptr_t>(percent), ProgressParam());
    }
}

platform::WindowHandle CServiceASyncSocket::ProgressWindow() const {
    switch (impl_->mdType) {
        case kTypeNote:
            return m_hMessageWnd;
        case kTypeFile:
            return m_hFileWnd;
        case kTypeChatFile:
            return impl_->whisperWnd;
        default:
            return {};
    }
}

std::intptr_t CServiceASyncSocket::ProgressParam() const {
    return impl_->mdType == kTypeChatFile ? static_cast<std::intptr_t>(m_nId) : 0;
}

// ---- Files ----

bool CServiceASyncSocket::ReadyDownloadFile() {
    Impl& d = *impl_;
    switch (d.mdType) {
        case kTypeNote:
        case kTypeFile:
            return CreateItemFile();
        case kTypeChatFile:
            return CreateChatTempFile();
        default:
            CLogFile::Instance().Write(
                "[ ERROR ] CServiceASyncSocket::ReadyDownloadFile() Unknown "
                "ReceiveMessageDataType, Type(%d)",
                d.mdType);
            return false;
    }
}

bool CServiceASyncSocket::OpenNew(const QString& path) {
    Impl& d = *impl_;
    // Written in large runs by the pipeline: no buffer of its own.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                    kReceivedFilePermissions))
        return false;
    d.file = std::move(file);
    d.fileOpen = true;
    d.fileCreated = true;
    return true;
}

bool CServiceASyncSocket::CreateItemFile() {
    Impl& d = *impl_;
    const bool note = d.mdType == kTypeNote;
    const QString folder = CQuarrowMessengerApp::Instance().GetMDFolder(
        note ? QStringLiteral("ReceiveMessage") : QStringLiteral("ReceiveFile"),
        CMyInfo_::GetUserId());
    const QString extension = note ? QStringLiteral("rmb") : QStringLiteral("rfb");
    const qint64 seconds = platform::clock().secondsSinceEpoch();
    for (int attempt = 1; attempt <= ReceivedFileNames::kMaxTries; ++attempt) {
        const quint32 random = QRandomGenerator::global()->bounded(kNameRandomRange);
        const QString candidate = QStringLiteral("%1%2%3%4.%5")
                                      .arg(folder)
                                      .arg(seconds)
                                      .arg(random)
                                      .arg(attempt, 2, 10, QChar(u'0'))
                                      .arg(extension);
        if (OpenNew(candidate)) {
            m_strSavePath = candidate;
            return true;
        }
        if (!ReceivedFileNames::IsTaken(candidate)) {
            LogOpenFailure(candidate);
            return false;
        }
    }
    LogOpenFailure(folder);
    return false;
}

// The data goes to a fresh file beside the target, so a file the user has
// under the target's name stays as it is until the new one is complete (the
// chat view chose the name, asking the user first when it was taken).
bool CServiceASyncSocket::CreateChatTempFile() {
    Impl& d = *impl_;
    const QString temp = ReceivedFileNames::FreshName(m_strSavePath, QStringLiteral(".part"));
    if (temp.isEmpty() || !OpenNew(temp)) {
        LogOpenFailure(m_strSavePath);
        return false;
    }
    d.chatTempPath = temp;
    return true;
}

void CServiceASyncSocket::LogOpenFailure(const QString& path) {
    CLogFile::Instance().Write(
        "[ ERROR ] CServiceASyncSocket::ReadyDownloadFile() File open failed. FileName : %s",
        cp(path).constData());
}

void CServiceASyncSocket::CloseFile() {
    Impl& d = *impl_;
    if (d.pipeline)
        d.pipeline->CloseFile();
    else if (d.file)
        d.file->close();
    d.fileOpen = false;
}

// Only a file this socket created is moved, and never over another file.
void CServiceASyncSocket::KeepFailedFile() {
    Impl& d = *impl_;
    if (!d.fileCreated)
        return;
    d.fileCreated = false;
    const QString backup = ReceivedFileNames::FreshName(m_strSavePath, QStringLiteral(".backup"));
    if (backup.isEmpty() || !QFile::rename(m_strSavePath, backup))
        CLogFile::Instance().Write("\t[ ERRORINFO ] Backup failed : %s",
                                   cp(m_strSavePath).constData());
}

void CServiceASyncSocket::RemoveChatTempFile() {
    Impl& d = *impl_;
    if (!d.fileCreated)
        return;
    d.fileCreated = false;
    QFile::remove(d.chatTempPath);
}

// The complete file takes the target's name in one step. It replaces what
// stands there only when the user said so (rename(2); QFile::rename would
// refuse an existing target); otherwise a file that took the name while
// this one arrived (another file of that name received into the folder, or
// the user's own) stays, and this one takes the next free numbered name.
bool CServiceASyncSocket::PlaceChatFile() {
    Impl& d = *impl_;
    if (!d.fileCreated)
        return false;
    if (d.chatReplacesExisting) {
        if (::rename(QFile::encodeName(d.chatTempPath).constData(),
                     QFile::encodeName(m_strSavePath).constData()) != 0)
            return false;
    } else {
        const QString placed = ReceivedFileNames::MoveToFreeName(d.chatTempPath, m_strSavePath);
        if (placed.isEmpty())
            return false;
        m_strSavePath = placed;
    }
    d.fileCreated = false;
    return true;
}

// ---- The end ----

void CServiceASyncSocket::Finish(bool bSuccess, int nReason) {
    Impl& d = *impl_;
    if (d.finished)
        return;
    d.finished = true;
    CUpDownManager& manager = CUpDownManager::Instance();
    manager.SetP2PServiceState(m_nId, kIdle);
    manager.SetP2PServiceCloseState(m_nId, bSuccess ? kEndedWell : kEndedBadly);
    // The file is complete on disk before the peer sees the end (an item
    // ends well only once the pipeline has written all of it).
    if (bSuccess)
        CloseFile();
    ShutDown(1);
    Close();
    // What was received and answered goes into the file, even when the
    // item fails: a part that is kept holds all of it.
    if (d.pipeline && !d.pipeline->IdleOrWake()) {
        d.endWaits = std::make_pair(bSuccess, nReason);
        return;
    }
    CompleteFinish(bSuccess, nReason);
}

void CServiceASyncSocket::CompleteFinish(bool bSuccess, int nReason) {
    Impl& d = *impl_;
    d.completed = true;
    d.endWaits.reset();
    CloseFile();
    if (d.mdType == kTypeNote || d.mdType == kTypeFile) {
        if (d.ConsentMode()) {
            if (d.allowDlg)
                platform::postMessage(d.allowDlg, UM_ALLOW_CANCELLED, 0, 0);
            d.allowDlg = {};
        } else {
            d.announced = true;
        }
    } else {
        d.announced = true;
    }
    if (d.announced)
        Report(bSuccess, nReason);
    DestroyLater();
}

void CServiceASyncSocket::Report(bool success, int reason) {
    Impl& d = *impl_;
    const platform::WindowHandle progressWindow = ProgressWindow();
    if ((d.mdType == kTypeNote || d.mdType == kTypeFile) && progressWindow) {
        if (success) {
            platform::postMessage(progressWindow, UM_TRANSFER_PROGRESS, progress::kDone, 0);
            return;
        }
        LogFailure(reason);
        // The window that hears of the failure finds the part in its place.
        KeepFailedFile();
        const int code = reason == 1    ? progress::kSenderClosed
                         : reason == -1 ? progress::kCancelled
                                        : progress::kFailed;
        platform::postMessage(progressWindow, UM_TRANSFER_PROGRESS, 0, code);
        return;
    }
    if (d.mdType == kTypeChatFile) {
        if (success && !PlaceChatFile()) {
            CLogFile::Instance().Write(
                "[ ERROR ] CServiceASyncSocket::Finish() The received file cannot take its "
                "name. FileName : %s",
                cp(m_strSavePath).constData());
            success = false;
            reason = 0;
        }
        if (success) {
            platform::postMessage(d.whisperWnd, UM_TRANSFER_PROGRESS, progress::kDone, m_nId);
            return;
        }
        LogFailure(reason);
        RemoveChatTempFile();
        const int code = reason == 1    ? progress::kChatFileSenderClosed
                         : reason == -1 ? progress::kChatFileCancelled
                                        : progress::kChatFileFailed;
        platform::postMessage(d.whisperWnd, UM_TRANSFER_PROGRESS, code, m_nId);
        return;
    }
    // A note or file whose progress window was never handed in: nobody is
    // told, but a complete item stays in the archive under its own name.
    CLogFile& log = CLogFile::Instance();
    log.Write("[ ERROR ] CServiceASyncSocket::Finish() Unknown MDType.");
    log.Write("\t[ ERRORINFO ] MDType : %d", d.mdType);
    if (!success)
        KeepFailedFile();
}

void CServiceASyncSocket::LogFailure(int reason) {
    const Impl& d = *impl_;
    CLogFile& log = CLogFile::Instance();
    log.Write("[ ERROR ] CServiceASyncSocket::Finish() Download failed.");
    log.Write("\t[ ERRORINFO ] FileName : %s", cp(m_strSavePath).constData());
    log.Write("\t[ ERRORINFO ] Cancel User : %d", reason);
    log.Write("\t[ ERRORINFO ] TotalDownloadFileSize(%llu), CurrentDownloadFileSize(%llu)",
              static_cast<unsigned long long>(d.total),
              static_cast<unsigned long long>(d.pipeline ? d.pipeline->Written() : 0));
}

bool CServiceASyncSocket::SendAll(const QByteArray& bytes) {
    qsizetype done = 0;
    for (int tries = 0; done < bytes.size() && tries < kMaxSendTries;) {
        const int sent = Send(bytes.constData() + done, static_cast<int>(bytes.size() - done));
        if (sent > 0) {
            done += sent;
            continue;
        }
        if (sent < 0 && GetLastError() != WSAEWOULDBLOCK)
            return false;
        ++tries;
        platform::clock().sleepFor(kSendRetrySleepMs);
    }
    return done == bytes.size();
}
