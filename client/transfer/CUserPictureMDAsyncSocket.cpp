#include "client/transfer/CUserPictureMDAsyncSocket.h"

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/RelayAnswer.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPackets.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "platform/Cp949Codec.h"

bool CUserPictureMDAsyncSocket::SetTransferInfo(const QString& picturePath, bool hasPicture,
                                                bool usePutP, platform::WindowHandle owner) {
    m_strPicturePath = picturePath;
    m_bHasPicture = hasPicture;
    m_bUsePutP = usePutP;
    m_hOwnerWnd = owner;
    m_nTotalSize = 0;
    if (hasPicture) {
        QFile file(picturePath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const quint64 size = static_cast<quint64>(file.size());
        if (size > kMaxPictureSize) {
            CLogFile::Instance().Write(
                "[ ERROR ] CUserPictureMDAsyncSocket::SetTransferInfo() function failed - Picture "
                "size %llu is over %llu.",
                static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(kMaxPictureSize));
            return false;
        }
        m_nTotalSize = size;
    }
    m_strUserId = CMyInfo_::GetUserId();
    SetRelayMode(true, false);
    m_nOwnerData = 0;
    m_bAnswered = false;
    return true;
}

void CUserPictureMDAsyncSocket::OnConnect(int error) {
    CUpDownManager& manager = CUpDownManager::Instance();
    if (error != 0) {
        CloseFailedConnect(transfer::kIdle);
        PostEvent(transfer::event::kRelayConnectFailed);
        return;
    }
    manager.SetP2PClientConnectState(m_nId, transfer::kConnectedState);
    PostEvent(transfer::event::kConnected);
    const QByteArray opener = TransferPackets::UploadPicture(
        static_cast<quint16>(CServerInfo_::GetRelayPort()), m_strUserId, m_nTotalSize, m_bUsePutP);
    Send(opener.constData(), static_cast<int>(opener.size()));
    SelectReadClose();
}

void CUserPictureMDAsyncSocket::ProcessData(const QStringList& fields) {
    const QString& word = fields.front();
    if (word == u"ready") {
        PostEvent(0);
        m_bSendEnabled = true;
        SelectReadWriteClose();
    } else if (word == u"error") {
        Finish(false, 1);
    } else if (RelayAnswer::IsOk(fields)) {
        SelectReadWriteClose();
    } else {
        LogUnknownPacket(fields);
        Finish(false, 0);
    }
}

void CUserPictureMDAsyncSocket::OnSend(int error) {
    (void)error;
    if (!MaySend())
        return;
    SelectCloseOnly();
    for (;;) {
        if (!m_baSendBuffer.isEmpty()) {
            if (Send(m_baSendBuffer.constData(), static_cast<int>(m_baSendBuffer.size())) < 0) {
                Finish(false, 1);
                return;
            }
            m_nSent += static_cast<quint64>(m_baSendBuffer.size());
            m_baSendBuffer.clear();
        }
        if (m_nSent >= m_nTotalSize)
            break;
        if (!m_bFileOpened) {
            // The first piece goes out at once, the one after it waits for
            // the relay's "ok".
            m_file = std::make_unique<QFile>(m_strPicturePath);
            m_bFileOpened = true;
            if (!m_file->open(QIODevice::ReadOnly)) {
                FailFileOpen();
                return;
            }
            if (!ReadPiece(true))
                return;
            continue;
        }
        if (m_file && !ReadPiece(false))
            return;
        break;
    }
    ReportProgress();
    if (m_nSent < m_nTotalSize && m_baSendBuffer.isEmpty()) {
        // Nothing sent or left to send, yet short of the size: the file
        // shrank or could not be read.
        FailFileOpen();
        return;
    }
    if (m_baSendBuffer.isEmpty() && m_nSent == m_nTotalSize && !m_bFinishSent) {
        m_bFinishSent = true;
        const QByteArray end = TransferPackets::Finish();
        Send(end.constData(), static_cast<int>(end.size()));
    }
    SelectReadClose();
}

bool CUserPictureMDAsyncSocket::ReadPiece(bool firstRead) {
    m_baSendBuffer.resize(transfer::kSendReadSize);
    const qint64 got = m_file->read(m_baSendBuffer.data(), transfer::kSendReadSize);
    if (got < 0) {
        CLogFile& log = CLogFile::Instance();
        log.Write(
            "[ ERROR ] CUserPictureMDAsyncSocket::OnSend() function failed - ReadFile() is "
            "faled.");
        if (firstRead)
            log.Write("\t[ ERRORINFO ] File Name : %s",
                      platform::Cp949Codec::encode(m_strPicturePath).constData());
        log.Write("\t[ ERRORINFO ] Error Code : %d", static_cast<int>(m_file->error()));
        m_baSendBuffer.clear();
        const QByteArray refusal = TransferPackets::Error();
        Send(refusal.constData(), static_cast<int>(refusal.size()));
        m_file.reset();
        PostEvent(transfer::event::kFileReadFailed);
        Finish(false, -1);
        return false;
    }
    m_baSendBuffer.truncate(got);
    if (got < transfer::kSendReadSize)
        m_file.reset();
    return true;
}

void CUserPictureMDAsyncSocket::FailFileOpen() {
    const QByteArray refusal = TransferPackets::Error();
    Send(refusal.constData(), static_cast<int>(refusal.size()));
    m_file.reset();
    PostEvent(transfer::event::kFileOpenFailed);
    Finish(false, -1);
}

void CUserPictureMDAsyncSocket::ReportProgress() {
    int percent = 0;
    if (m_nTotalSize > 0) {
        const double share =
            static_cast<double>(m_nSent) * 100.0 / static_cast<double>(m_nTotalSize);
        percent = std::min(static_cast<int>(share), 99);
    }
    if (percent != m_nLastPercent) {
        m_nLastPercent = percent;
        PostEvent(percent);
    }
}

void CUserPictureMDAsyncSocket::OnClose(int error) {
    (void)error;
    Finish(m_nSent == m_nTotalSize, 0);
}

void CUserPictureMDAsyncSocket::Finish(bool bSuccess, int nReason) {
    RecordEnd(bSuccess);
    m_file.reset();
    ShutDown(1);
    Close();
    if (bSuccess)
        PostEvent(transfer::event::kDone);
    else
        PostEvent(nReason == 0 ? transfer::event::kFailed : transfer::event::kFailedOrCancelled);
}
