#include "client/transfer/CReceiveReservedSocket.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/socket.h>

#include "client/transfer/CReceiveReservedThread.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/StoredItemHeader.h"
#include "client/transfer/StoredReceipt.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPacketReader.h"
#include "client/transfer/TransferPackets.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/ClientServices.h"
#include "core/PlainName.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

namespace {

const QByteArray kEndMark = QByteArrayLiteral("finish\f");
// One enciphered block as text.
constexpr qsizetype kGroupChars = 24;

// Received files are data: never executable.
constexpr QFileDevice::Permissions kReceivedFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
    QFileDevice::ReadOther;

QByteArray cp(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

}  // namespace

CReceiveReservedSocket::CReceiveReservedSocket() = default;

// The fetch is being ended (logout) with an item under way: it fails as
// any other, but no next item is asked for.
CReceiveReservedSocket::~CReceiveReservedSocket() {
    m_pThread = nullptr;
    if (m_bDataMode)
        FinishDownload(false);
}

void CReceiveReservedSocket::SetParams(CReceiveReservedThread* thread, platform::WindowHandle owner,
                                       bool reserved, bool relayStored) {
    m_pThread = thread;
    m_hOwnerWnd = owner;
    m_bReserved = reserved;
    m_bRelayStored = relayStored;
}

QByteArray CReceiveReservedSocket::RelayPrefix() const {
    return TransferPackets::RelayPrefix(static_cast<quint16>(CServerInfo_::GetRelayPort()));
}

void CReceiveReservedSocket::SendGetRequest() {
    m_nMDType = kTypeNote;
    m_bDataMode = false;
    m_bFileOpen = false;
    m_bFileCreated = false;
    m_nTotalSize = 0;
    m_nReceivedSize = 0;
    m_nRawReceived = 0;
    m_nLastPercent = -1;
    m_bEndMarkSeen = false;
    m_bLineSeen = false;
    m_bFinished = false;
    m_strSavePath.clear();
    m_vBuffer.clear();
    const QByteArray request = TransferPackets::GetStoredItems(
        static_cast<quint16>(CServerInfo_::GetRelayPort()), CMyInfo_::GetUserId());
    if (Send(request.constData(), static_cast<int>(request.size())) != request.size()) {
        // A relay that takes the connection but not the request: nothing can
        // be fetched now, and trying again at once would only repeat it.
        m_bFinished = true;
        ShutDownConnection();
        if (m_pThread)
            m_pThread->PostQuit();
        m_pThread = nullptr;
    }
}

void CReceiveReservedSocket::SendRaw(const QByteArray& bytes) {
    if (Send(bytes.constData(), static_cast<int>(bytes.size())) != bytes.size())
        FinishDownload(false);
}

void CReceiveReservedSocket::OnReceive(int errorCode) {
    (void)errorCode;
    if (m_bFinished)
        return;
    char bytes[kReadSize];
    const int got = Receive(bytes, kReadSize);
    if (CUpDownManager::Instance().IsCleaningUp()) {
        CLogFile::Instance().Write(
            "[ WARNING ] CReceiveReservedSocket::OnReceive() - Download failed.");
        CLogFile::Instance().Write("[ WARNING ] \t%s",
                                   cp(QString::fromUtf8("CUpDwonManager가 현재 cleanup "
                                                        "중입니다. 파일(%1)")
                                          .arg(m_strSavePath))
                                       .constData());
        FinishDownload(false);
        return;
    }
    if (got < 0) {
        FinishDownload(false);
        return;
    }
    if (got == 0)
        return;  // the end of the stream: OnClose follows
    m_vBuffer.append(bytes, got);
    if (!m_bDataMode)
        ProcessLines();
    if (!m_bFinished && m_bDataMode && !m_vBuffer.isEmpty())
        ProcessDataBytes(got);
}

void CReceiveReservedSocket::OnClose(int errorCode) {
    CIOTimeOutSocket::OnClose(errorCode);
    FinishDownload(false);
}

void CReceiveReservedSocket::ProcessLines() {
    while (!m_bDataMode && !m_bFinished) {
        const qsizetype end = m_vBuffer.indexOf('\f');
        if (end < 0) {
            if (m_vBuffer.size() > kMaxLineBytes) {
                CLogFile::Instance().Write(
                    "[ ERROR ] CReceiveReservedSocket::Process() Unknown Packet");
                FinishDownload(false);
            }
            return;
        }
        const QByteArray line = m_vBuffer.left(end);
        m_vBuffer.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        m_bLineSeen = true;
        Process(TransferPacketReader::SplitFields(line));
    }
}

void CReceiveReservedSocket::Process(const QStringList& fields) {
    if (!fields.isEmpty() && fields[0] == QLatin1String("no")) {
        // Nothing more waits: the thread ends with this connection.
        m_bFinished = true;
        ShutDownConnection();
        if (m_pThread)
            m_pThread->PostQuit();
        m_pThread = nullptr;
        return;
    }
    const std::optional<StoredItemHeader> header = StoredItemHeader::Parse(fields);
    if (!header) {
        LogFields("[ ERROR ] CReceiveReservedSocket::Process() Unknown Packet", fields);
        FinishDownload(false);
        return;
    }
    const StoredItemHeader::Kind* kind = header->kind;
    m_nMDType = kind->type;
    ReadyDownloadFile(QString::fromLatin1(kind->folderKind), kind->userFolder, fields,
                      header->size);
    if (m_bFinished || kind->notifyMessage == 0)
        return;
    const QString path = m_strSavePath;
    const std::intptr_t answer = platform::sendMessage(m_hOwnerWnd, kind->notifyMessage,
                                                       reinterpret_cast<std::uintptr_t>(&path),
                                                       reinterpret_cast<std::intptr_t>(this));
    if (answer != 1) {
        LogFields(kind->notifyFailedLog, fields);
        FinishDownload(false);
    }
}

void CReceiveReservedSocket::ReadyDownloadFile(const QString& folderKind, bool userFolder,
                                               const QStringList& fields, quint64 size) {
    m_nTotalSize = size;
    const QString folder = CQuarrowMessengerApp::Instance().GetMDFolder(
        folderKind, userFolder ? CMyInfo_::GetUserId() : QString());
    if (!CreateTargetFile(folder, fields[0])) {
        const int error = errno;
        CLogFile& log = CLogFile::Instance();
        log.Write("[ ERROR ] CReceiveReservedSocket::ReadyDownloadFile() -  File open failed.");
        log.Write("\t[ ERRORINFO ] FileName : %s", cp(m_strSavePath).constData());
        log.Write("\t[ ERRORINFO ] TotalFileSize : %llu", static_cast<unsigned long long>(size));
        log.Write("\t[ ERRORINFO ] LastErrorCode : %d", error);
    }
    // Also after a failed open: the first data then ends the item as failed.
    m_bDataMode = true;
    SendRaw(TransferPackets::Packet({QStringLiteral("ok"), QStringLiteral("0")}));
}

bool CReceiveReservedSocket::CreateTargetFile(const QString& folder, const QString& name) {
    const QString path = StoredItemHeader::TargetPath(folder, name, 0);
    m_strSavePath = path.isEmpty() ? folder + PlainName(name) : path;
    if (path.isEmpty()) {
        errno = EINVAL;
        return false;
    }
    for (int n = 0; n < ReceivedFileNames::kMaxTries; ++n) {
        const QString candidate = StoredItemHeader::TargetPath(folder, name, n);
        m_file.setFileName(candidate);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kReceivedFilePermissions)) {
            m_strSavePath = candidate;
            m_bFileOpen = true;
            m_bFileCreated = true;
            return true;
        }
        const int error = errno;
        if (!ReceivedFileNames::IsTaken(candidate)) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

void CReceiveReservedSocket::ProcessDataBytes(qsizetype received) {
    if (m_nRawReceived == 0)
        m_nRawReceived = static_cast<quint64>(m_vBuffer.size());
    else
        m_nRawReceived += static_cast<quint64>(received);
    if (!m_bFileOpen) {
        FinishDownload(false);
        return;
    }
    const qsizetype groupEnd = m_vBuffer.lastIndexOf("==");
    if (groupEnd >= 0 && !WriteBlocks(groupEnd + 2)) {
        FinishDownload(false);
        return;
    }
    // The end mark may share a read with the last blocks.
    if (m_vBuffer == kEndMark) {
        m_nTotalSize = m_nReceivedSize;
        m_vBuffer.clear();
        m_bEndMarkSeen = true;
    } else if (m_vBuffer.size() >= kGroupChars + kEndMark.size()) {
        // Neither a block begun nor the end mark: not the item's text.
        FinishDownload(false);
        return;
    }
    SendRaw(RelayPrefix() +
            TransferPackets::Packet({QStringLiteral("ok"), QString::number(m_nRawReceived)}));
    if (m_bFinished)
        return;
    ReportProgress();
    if (m_bEndMarkSeen && m_nRawReceived >= m_nTotalSize + static_cast<quint64>(kEndMark.size()))
        FinishDownload(true);
    else if (m_nReceivedSize > m_nTotalSize)
        FinishDownload(false);
}

// Deciphers the text up to `end` into the file, the zero fill of the last
// block included (the item's own header says how long its parts are).
bool CReceiveReservedSocket::WriteBlocks(qsizetype end) {
    const QByteArray text = m_vBuffer.left(end);
    m_vBuffer.remove(0, end);
    QByteArray plain;
    if (!SeedDecryptBuffer(text, plain))
        return false;
    if (m_file.write(plain) != plain.size())
        return false;
    m_nReceivedSize += static_cast<quint64>(text.size());
    return true;
}

void CReceiveReservedSocket::ReportProgress() {
    if (m_nRawReceived >= m_nTotalSize || m_hProgressWnd.isNull())
        return;
    const double share =
        static_cast<double>(m_nRawReceived) * 100.0 / static_cast<double>(m_nTotalSize);
    const int percent = std::min(99, static_cast<int>(share));
    if (percent == m_nLastPercent)
        return;
    platform::postMessage(m_hProgressWnd, transfer::UM_TRANSFER_PROGRESS,
                          static_cast<std::uintptr_t>(percent), 0);
    m_nLastPercent = percent;
}

void CReceiveReservedSocket::FinishDownload(bool success) {
    if (m_bFinished)
        return;
    m_bFinished = true;
    ShutDownConnection();
    CloseFile();
    if (success) {
        switch (m_nMDType) {
            case kTypeNote:
            case kTypeFile:
                platform::postMessage(m_hProgressWnd, transfer::UM_TRANSFER_PROGRESS,
                                      transfer::progress::kDone, 0);
                break;
            case kTypeGroupMessage: {
                const QString path = m_strSavePath;
                platform::sendMessage(ClientServices::mainWindow().mainFrame(),
                                      transfer::UM_OPEN_RECV_GROUP_MESSAGE, 0,
                                      reinterpret_cast<std::intptr_t>(&path));
                break;
            }
            case kTypeReadReceipt:
                ProcessStoredReceipt();
                break;
            default:
                break;
        }
        m_bFileCreated = false;
    } else {
        CLogFile& log = CLogFile::Instance();
        log.Write("[ ERROR ] CReceiveReservedSocket::FinishDownload() Download failed.");
        log.Write("\t[ ERRORINFO ] FileName : %s", cp(m_strSavePath).constData());
        log.Write("\t[ ERRORINFO ] TotalDownloadFileSize(%llu), CurrentDownloadFileSize(%llu)",
                  static_cast<unsigned long long>(m_nTotalSize),
                  static_cast<unsigned long long>(m_nReceivedSize));
        platform::postMessage(m_hProgressWnd, transfer::UM_TRANSFER_PROGRESS, 0,
                              transfer::progress::kFailed);
        KeepFailedFile();
    }
    if (!m_pThread)
        return;
    // A relay that drops the connection before it answers the "get" offers
    // no item to move past: asking again at once would only repeat this
    // without end. The run ends instead, as when it cannot connect, and the
    // next trigger starts it again.
    if (m_bLineSeen)
        m_pThread->PostThreadMessage(transfer::UMT_START_RECEIVE_RESERVED);
    else
        m_pThread->PostQuit();
}

void CReceiveReservedSocket::ProcessStoredReceipt() {
    QFile file(m_strSavePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<StoredReceipt> receipt = StoredReceipt::Parse(file.read(kReceiptReadBytes));
    file.close();
    if (!receipt)
        return;
    const QByteArray line = receipt->ReadLogLine();
    if (line.isEmpty()) {
        CLogFile::Instance().Write("[ ERROR ] RCVCHK - Invalid reader or time.");
        return;
    }
    const QString folderKind = receipt->FolderKind();
    if (folderKind.isEmpty())
        CLogFile::Instance().Write("[ ERROR ] RCVCHK - Invalid type. type(%s)",
                                   cp(receipt->type).constData());
    QString logPath;
    if (!folderKind.isEmpty()) {
        const QString folder =
            CQuarrowMessengerApp::Instance().GetMDFolder(folderKind, CMyInfo_::GetUserId());
        logPath = ReceivedFileNames::PathInside(folder, receipt->ReadLogName());
    }
    QFile readLog(logPath);
    if (logPath.isEmpty() ||
        !readLog.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                      kReceivedFilePermissions)) {
        CLogFile::Instance().Write(
            "[ ERROR ] RCVCHK - Can not file open. ErrorCode(%d), "
            "filePath(%s)",
            logPath.isEmpty() ? 0 : errno, cp(logPath).constData());
        return;
    }
    readLog.write(line);
}

void CReceiveReservedSocket::LogFields(const char* headline, const QStringList& fields) {
    CLogFile& log = CLogFile::Instance();
    log.Write("%s", headline);
    for (int i = 0; i < fields.size(); ++i)
        log.Write("\t[ ERRORINFO ] Parameter%d : %s", i, cp(fields[i]).constData());
}

void CReceiveReservedSocket::CloseFile() {
    if (m_bFileOpen)
        m_file.close();
    m_bFileOpen = false;
}

// Only a file this socket created is moved, and never over another file.
void CReceiveReservedSocket::KeepFailedFile() {
    if (!m_bFileCreated)
        return;
    m_bFileCreated = false;
    const QString backup = ReceivedFileNames::FreshName(m_strSavePath, QStringLiteral(".backup"));
    if (backup.isEmpty() || !QFile::rename(m_strSavePath, backup))
        CLogFile::Instance().Write("\t[ ERRORINFO ] Backup failed : %s",
                                   cp(m_strSavePath).constData());
}

void CReceiveReservedSocket::ShutDownConnection() {
    ShutDown(SHUT_WR);
    Close();
}
