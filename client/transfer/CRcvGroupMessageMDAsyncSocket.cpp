#include "client/transfer/CRcvGroupMessageMDAsyncSocket.h"

#include <limits>

#include <QFileInfo>

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/ReceivedFileNames.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferNumber.h"
#include "client/transfer/TransferPackets.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/PlainName.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr quint64 kLargestAcknowledged = std::numeric_limits<qint32>::max();
constexpr int kMaxNumberedNames = 1000;

// `name` in `folder`, or "base (n).ext" when that is taken; empty when
// every tried name is taken.
QString FreeNameIn(const QString& folder, const QString& name) {
    const QString first = folder + name;
    if (!QFileInfo::exists(first))
        return first;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2; n <= kMaxNumberedNames; ++n) {
        const QString candidate = folder + base + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

}  // namespace

CRcvGroupMessageMDAsyncSocket::CRcvGroupMessageMDAsyncSocket() = default;

CRcvGroupMessageMDAsyncSocket::~CRcvGroupMessageMDAsyncSocket() {
    if (!m_bFinished)
        DiscardCreatedFile();
}

bool CRcvGroupMessageMDAsyncSocket::SetTransferInfo(const QString& groupMessageKey,
                                                    const QString& fileName,
                                                    std::intptr_t ownerData,
                                                    platform::WindowHandle ownerWnd) {
    m_strGroupMessageKey = groupMessageKey;
    m_strFileName = fileName;
    m_nOwnerData = ownerData;
    m_hOwnerWnd = ownerWnd;
    m_strUserId = CMyInfo_::GetUserId();
    m_bRelay = true;
    m_bSwitchedToRelay = false;
    m_bAnswered = false;
    m_strTargetPath.clear();

    const QString messageFolderName = PlainName(groupMessageKey);
    const QString plainName = PlainName(fileName);
    if (messageFolderName.isEmpty() || plainName.isEmpty()) {
        CLogFile::Instance().Write(
            "[ ERROR ] CRcvGroupMessageMDAsyncSocket::SetTransferInfo() empty message key or file "
            "name.");
        return false;
    }
    // Each message has a folder of its own, so two messages' attachments of
    // one name never meet.
    const QString tempFolder =
        CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("temp"), QString());
    const QString messageFolder = tempFolder + messageFolderName + QLatin1Char('/');
    if (!ReceivedFileNames::LiesDirectlyInside(tempFolder, tempFolder + messageFolderName) ||
        !CQuarrowMessengerApp::MakeReceiveFolder(messageFolder)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRcvGroupMessageMDAsyncSocket::SetTransferInfo() cannot "
                           "make the folder %1")
                .arg(messageFolder));
        return false;
    }
    const QString target = FreeNameIn(messageFolder, plainName);
    if (target.isEmpty() || !ReceivedFileNames::LiesDirectlyInside(messageFolder, target)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRcvGroupMessageMDAsyncSocket::SetTransferInfo() no free "
                           "name for %1 in %2")
                .arg(plainName, messageFolder));
        return false;
    }
    m_strTargetPath = target;
    return true;
}

void CRcvGroupMessageMDAsyncSocket::SetProgressSink(ProgressSink sink) {
    m_sink = std::move(sink);
}

QString CRcvGroupMessageMDAsyncSocket::GetSocketClassName() const {
    return QStringLiteral("CRcvGroupMessageMDAsyncSocket");
}

void CRcvGroupMessageMDAsyncSocket::OnConnect(int error) {
    CUpDownManager& manager = CUpDownManager::Instance();
    if (error != 0) {
        CloseFailedConnect(transfer::kIdle);
        m_bFinished = true;
        Report(transfer::event::kRelayConnectFailed);
        return;
    }
    manager.SetP2PClientConnectState(GetTransferId(), transfer::kConnectedState);
    Report(transfer::event::kConnected);
    const QByteArray opener = TransferPackets::DownloadAttachment(
        static_cast<quint16>(CServerInfo_::GetRelayPort()), m_strGroupMessageKey, m_strFileName);
    if (Send(opener.constData(), static_cast<int>(opener.size())) < 0) {
        Finish(false, 0);
        return;
    }
    SelectReadClose();
}

void CRcvGroupMessageMDAsyncSocket::ProcessData(const QStringList& fields) {
    const QString word = fields.value(0);
    if (word == QLatin1String("ready") && fields.size() >= 3) {
        StartData(fields);
        return;
    }
    if (word == QLatin1String("ok"))
        return;
    if (word == QLatin1String("no")) {
        FinishDownload(false, true, true);
        return;
    }
    LogUnknownPacket(fields);
    Finish(false, 0);
}

void CRcvGroupMessageMDAsyncSocket::StartData(const QStringList& fields) {
    const std::optional<quint64> size = TransferNumber::Unsigned64(fields[2]);
    if (!size) {
        LogUnknownPacket(fields);
        Finish(false, 0);
        return;
    }
    if (*size > kLargestAcknowledged) {
        CLogFile::Instance().Write(
            "[ ERROR ] CRcvGroupMessageMDAsyncSocket::ProcessData() the attachment is too large "
            "(%llu bytes; the relay counts at most %llu).",
            static_cast<unsigned long long>(*size),
            static_cast<unsigned long long>(kLargestAcknowledged));
        Finish(false, 0);
        return;
    }
    m_bRawMode = true;
    m_nTotalSize = *size;
    m_file.setFileName(m_strTargetPath);
    // Created new (never over an existing file) and never executable.
    if (m_strTargetPath.isEmpty() ||
        !m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther)) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRcvGroupMessageMDAsyncSocket::ProcessData() cannot create "
                           "%1")
                .arg(m_strTargetPath));
        Finish(false, 0);
        return;
    }
    m_bCreated = true;
    m_bFileOpen = true;
    m_nLastPercent = 0;
    Report(0);
    const QByteArray ready = TransferPackets::Ready();
    if (Send(ready.constData(), static_cast<int>(ready.size())) < 0) {
        Finish(false, 0);
        return;
    }
    // Nothing follows for an empty attachment.
    if (m_nTotalSize == 0)
        Finish(true, 0);
}

void CRcvGroupMessageMDAsyncSocket::OnRawData(QByteArray& buffer) {
    if (m_bFinished) {
        buffer.clear();
        return;
    }
    if (!m_bFileOpen) {
        buffer.clear();
        Finish(false, 0);
        return;
    }
    const qint64 written = m_file.write(buffer);
    if (written != buffer.size()) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CRcvGroupMessageMDAsyncSocket::OnRawData() cannot write %1")
                .arg(m_strTargetPath));
        buffer.clear();
        Finish(false, 0);
        return;
    }
    m_nReceived += static_cast<quint64>(buffer.size());
    buffer.clear();
    if (m_nReceived < m_nTotalSize) {
        const int percent =
            static_cast<int>(std::min<quint64>(m_nReceived * 100 / m_nTotalSize, 99));
        if (percent != m_nLastPercent) {
            m_nLastPercent = percent;
            Report(percent);
        }
        const QByteArray ack = TransferPackets::DownloadAck(m_nReceived);
        if (Send(ack.constData(), static_cast<int>(ack.size())) < 0)
            Finish(false, 0);
        return;
    }
    Finish(m_nReceived == m_nTotalSize, 0);
}

void CRcvGroupMessageMDAsyncSocket::OnClose(int /*error*/) {
    // A close before the total is a failure; after it the download has
    // already finished.
    Finish(false, 1);
}

void CRcvGroupMessageMDAsyncSocket::Finish(bool bSuccess, int nReason) {
    // The transfer manager ends a connection that the relay left unanswered
    // (or that the queue cancelled, which the queue knows) with reason -1.
    m_bEndedUnanswered = !bSuccess && nReason == -1 && !IsAnswered();
    FinishDownload(bSuccess, nReason != 0, false);
}

void CRcvGroupMessageMDAsyncSocket::FinishDownload(bool bSuccess, bool bPeerFailure,
                                                   bool bNotFound) {
    if (m_bFinished)
        return;
    m_bFinished = true;
    if (m_bFileOpen) {
        if (!m_file.flush())
            bSuccess = false;
        m_file.close();
        m_bFileOpen = false;
    }
    RecordEnd(bSuccess);
    ShutDown(1);
    Close();
    if (bSuccess) {
        Report(transfer::event::kDone);
        return;
    }
    DiscardCreatedFile();
    if (bNotFound)
        Report(transfer::event::kNotOnRelay);
    else if (m_bEndedUnanswered)
        Report(transfer::event::kTimedOut);
    else if (bPeerFailure)
        Report(transfer::event::kFailedOrCancelled);
    else
        Report(transfer::event::kFailed);
}

void CRcvGroupMessageMDAsyncSocket::Report(int code) const {
    if (m_sink)
        m_sink(code, m_nOwnerData);
}

void CRcvGroupMessageMDAsyncSocket::DiscardCreatedFile() {
    if (m_bFileOpen) {
        m_file.close();
        m_bFileOpen = false;
    }
    // Only what this download made: a file of that name that was there
    // before stays.
    if (m_bCreated) {
        QFile::remove(m_strTargetPath);
        m_bCreated = false;
    }
}
