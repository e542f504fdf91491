#include "client/transfer/CSendGroupMessageMDAsyncSocket.h"

#include <algorithm>
#include <limits>

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPackets.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr qint64 kLargestAttachment = std::numeric_limits<qint32>::max();

}  // namespace

CSendGroupMessageMDAsyncSocket::CSendGroupMessageMDAsyncSocket() = default;

CSendGroupMessageMDAsyncSocket::~CSendGroupMessageMDAsyncSocket() = default;

bool CSendGroupMessageMDAsyncSocket::SetTransferInfo(const QString& groupMessageKey,
                                                     const QString& fileName,
                                                     const QString& filePath,
                                                     std::intptr_t ownerData,
                                                     platform::WindowHandle ownerWnd) {
    m_strGroupMessageKey = groupMessageKey;
    m_strFileName = fileName;
    m_strFilePath = filePath;
    m_nOwnerData = ownerData;
    m_hOwnerWnd = ownerWnd;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_nTotalSize = file.size();
    file.close();
    if (m_nTotalSize > kLargestAttachment) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CSendGroupMessageMDAsyncSocket::SetTransferInfo() %1 is too "
                           "large (%2 bytes; the relay counts at most %3).")
                .arg(filePath)
                .arg(m_nTotalSize)
                .arg(kLargestAttachment));
        return false;
    }
    m_nSent = 0;
    m_nPending = 0;
    m_nRead = 0;
    m_strUserId = CMyInfo_::GetUserId();
    m_bRelay = true;
    m_bSwitchedToRelay = false;
    m_bAnswered = false;
    return true;
}

QString CSendGroupMessageMDAsyncSocket::GetSocketClassName() const {
    return QStringLiteral("CSendGroupMessageMDAsyncSocket");
}

void CSendGroupMessageMDAsyncSocket::OnConnect(int error) {
    CUpDownManager& manager = CUpDownManager::Instance();
    if (error != 0) {
        CloseFailedConnect(transfer::kIdle);
        m_bFinished = true;
        PostEvent(transfer::event::kRelayConnectFailed);
        return;
    }
    manager.SetP2PClientConnectState(GetTransferId(), transfer::kConnectedState);
    PostEvent(transfer::event::kConnected);
    if (!SendText(
            TransferPackets::UploadAttachment(static_cast<quint16>(CServerInfo_::GetRelayPort()),
                                              m_strGroupMessageKey, m_strFileName)))
        return;
    SelectReadClose();
}

void CSendGroupMessageMDAsyncSocket::ProcessData(const QStringList& fields) {
    const QString word = fields.value(0);
    if (word == QLatin1String("ready")) {
        m_nLastPercent = 0;
        PostEvent(0);
        m_bSendEnabled = true;
        SelectReadWriteClose();
    } else if (word == QLatin1String("ok")) {
        SelectReadWriteClose();
    } else if (word == QLatin1String("error")) {
        Finish(false, 1);
    } else {
        LogUnknownPacket(fields);
        Finish(false, 0);
    }
}

void CSendGroupMessageMDAsyncSocket::OnSend(int /*error*/) {
    if (m_bFinished || !MaySend())
        return;
    SelectCloseOnly();
    if (!SendPending())
        return;
    if (m_nSent < m_nTotalSize) {
        if (!m_bFileWasOpened) {
            // The first piece goes out at once, the next waits for "ok".
            if (!ReadNextPiece() || !SendPending())
                return;
        }
        if (m_nSent < m_nTotalSize && !ReadNextPiece())
            return;
    }
    PostProgress();
    ++m_nSendPasses;
    if (m_nSendPasses == 2 && m_nSent == 0 && m_nTotalSize > 0) {
        FailLocally(transfer::event::kFileOpenFailed);
        return;
    }
    if (m_nPending == 0 && m_nSent == m_nTotalSize && !m_bFinishSent) {
        // Once only: the relay may answer the last piece with an "ok" too.
        m_bFinishSent = true;
        if (!SendText(TransferPackets::Finish()))
            return;
    }
    SelectReadClose();
}

bool CSendGroupMessageMDAsyncSocket::SendPending() {
    if (m_nPending == 0)
        return true;
    if (Send(m_baSendBuffer.constData(), static_cast<int>(m_nPending)) < 0) {
        Finish(false, 1);
        return false;
    }
    m_nSent += m_nPending;
    m_nPending = 0;
    return true;
}

bool CSendGroupMessageMDAsyncSocket::ReadNextPiece() {
    if (!m_bFileWasOpened) {
        m_file.setFileName(m_strFilePath);
        if (!m_file.open(QIODevice::ReadOnly)) {
            FailLocally(transfer::event::kFileOpenFailed);
            return false;
        }
        m_bFileOpen = true;
        m_bFileWasOpened = true;
    }
    // Never more than the length announced by SetTransferInfo: a file that
    // grew since goes out as it was measured.
    const qint64 wanted = std::min<qint64>(transfer::kSendReadSize, m_nTotalSize - m_nRead);
    m_baSendBuffer.resize(static_cast<qsizetype>(wanted));
    const qint64 read = m_bFileOpen ? m_file.read(m_baSendBuffer.data(), wanted) : -1;
    if (read != wanted) {
        // Short of the length: the file shrank or cannot be read.
        CLogFile::Instance().Write(
            "[ ERROR ] CSendGroupMessageMDAsyncSocket::OnSend() function failed - ReadFile() is "
            "faled.");
        if (m_nRead == 0)
            CLogFile::Instance().WriteText(
                QStringLiteral("\t[ ERRORINFO ] File Name : %1").arg(m_strFilePath));
        CLogFile::Instance().Write("\t[ ERRORINFO ] Error Code : %d",
                                   static_cast<int>(m_file.error()));
        FailLocally(transfer::event::kFileReadFailed);
        return false;
    }
    m_nRead += read;
    m_nPending = read;
    if (m_nRead == m_nTotalSize) {
        m_file.close();
        m_bFileOpen = false;
    }
    return true;
}

void CSendGroupMessageMDAsyncSocket::FailLocally(int code) {
    // The relay is told if it can be; the failure is reported either way.
    const QByteArray error = TransferPackets::Error();
    Send(error.constData(), static_cast<int>(error.size()));
    if (m_bFileOpen) {
        m_file.close();
        m_bFileOpen = false;
    }
    PostEvent(code);
    Finish(false, -1);
}

bool CSendGroupMessageMDAsyncSocket::SendText(const QByteArray& text) {
    if (Send(text.constData(), static_cast<int>(text.size())) >= 0)
        return true;
    if (!m_bFinished)
        Finish(false, 1);
    return false;
}

void CSendGroupMessageMDAsyncSocket::PostProgress() {
    const int percent = m_nTotalSize == 0
                            ? 0
                            : static_cast<int>(std::min<qint64>(m_nSent * 100 / m_nTotalSize, 99));
    if (percent == m_nLastPercent)
        return;
    m_nLastPercent = percent;
    PostEvent(percent);
}

void CSendGroupMessageMDAsyncSocket::OnClose(int /*error*/) {
    Finish(m_nSent == m_nTotalSize, 0);
}

void CSendGroupMessageMDAsyncSocket::Finish(bool bSuccess, int nReason) {
    if (m_bFinished)
        return;
    m_bFinished = true;
    if (m_bFileOpen) {
        m_file.close();
        m_bFileOpen = false;
    }
    RecordEnd(bSuccess);
    ShutDown(1);
    Close();
    if (bSuccess)
        PostEvent(transfer::event::kDone);
    else
        PostEvent(nReason != 0 ? transfer::event::kFailedOrCancelled : transfer::event::kFailed);
}
