#include "client/transfer/CStreamMDAsyncSocket.h"

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/RelayAnswer.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPackets.h"
#include "client/transfer/TransferWorkers.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

namespace {

bool ConsentMode() {
    return CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("MF_ALLOW_MODE")) == u"Y";
}

quint16 RelayPort() {
    return static_cast<quint16>(CServerInfo_::GetRelayPort());
}

QByteArray Cp949(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

}  // namespace

bool CStreamMDAsyncSocket::StoreTransferInfo(const QString& recipientId, bool relay,
                                             bool switchedToRelay, bool reserved,
                                             const QString& reserveTime, std::intptr_t ownerData,
                                             const QByteArray& header, quint64 total,
                                             const QStringList& files,
                                             platform::WindowHandle owner) {
    if (total > kMaxTotalSize) {
        CLogFile::Instance().Write(
            "[ ERROR ] %s::SetTransferInfo() function failed - Total size %llu is over %llu.",
            Cp949(GetSocketClassName()).constData(), static_cast<unsigned long long>(total),
            static_cast<unsigned long long>(kMaxTotalSize));
        return false;
    }
    m_strUserId = recipientId;
    SetRelayMode(relay, switchedToRelay);
    m_bReserved = reserved;
    m_strReserveTime = reserveTime;
    m_nOwnerData = ownerData;
    m_hOwnerWnd = owner;
    m_saUploadFileList = files;
    m_header = header;
    m_nTotalSize = total;
    m_nSent = 0;
    m_nLastPercent = -1;
    m_bEndMarkSent = false;
    m_bAnswered = false;
    m_nCredits = 0;
    return true;
}

QByteArray CStreamMDAsyncSocket::ConsentPacket(const QString& ownId, quint64 total) const {
    return TransferPackets::ConsentRequest(ownId, total);
}

void CStreamMDAsyncSocket::SendDirectOpener() {
    const QByteArray opener = DirectOpener(CMyInfo_::GetUserId(), m_nTotalSize);
    Send(opener.constData(), static_cast<int>(opener.size()));
}

void CStreamMDAsyncSocket::OnConnect(int error) {
    CUpDownManager& manager = CUpDownManager::Instance();
    if (error != 0) {
        // A socket the manager closed to move it to the relay reports the
        // end of its old attempt; the new one is under way.
        if (m_bRelay && error == WSAENOTSOCK)
            return;
        CloseFailedConnect(m_bRelay ? transfer::kIdle : transfer::kDirectFailed);
        PostEvent(m_bRelay ? transfer::event::kRelayConnectFailed
                           : transfer::event::kDirectConnectFailed);
        return;
    }
    manager.SetP2PClientConnectState(m_nId, transfer::kConnectedState);
    PostEvent(transfer::event::kConnected);
    QByteArray opener;
    if (!m_bRelay) {
        opener = DirectOpener(CMyInfo_::GetUserId(), m_nTotalSize);
    } else if (m_bSwitchedToRelay) {
        opener = TransferPackets::RelayHi(RelayPort());
    } else {
        const QString reservation =
            m_bReserved && !m_strReserveTime.isEmpty() ? m_strReserveTime : QString();
        opener = RelayStoreOpener(RelayPort(), m_strUserId, m_nTotalSize, reservation);
    }
    Send(opener.constData(), static_cast<int>(opener.size()));
    SelectReadClose();
}

void CStreamMDAsyncSocket::StartDataPhase() {
    PostEvent(0);
    m_bSendEnabled = true;
    if (!m_pipeline) {
        m_pipeline = std::make_unique<TransferSendPipeline>(TransferWorkers::Cipher(),
                                                            TransferWorkers::Files(), Waker());
        m_pipeline->SetContent(m_header, m_saUploadFileList, m_nTotalSize);
    }
    // A repeated "ready" must not restart a stream under way.
    if (!AnyDataSent())
        m_pipeline->Start();
    ++m_nCredits;
    SelectReadClose();
    Pump();
}

void CStreamMDAsyncSocket::ProcessData(const QStringList& fields) {
    const QString& word = fields.front();
    if (word == u"ready") {
        if (IsRelayStored() || !ConsentMode()) {
            StartDataPhase();
        } else {
            PostEvent(transfer::event::kConsentRequested);
            SelectReadClose();
            const QByteArray ask = ConsentPacket(CMyInfo_::GetUserId(), m_nTotalSize);
            Send(ask.constData(), static_cast<int>(ask.size()));
        }
    } else if (word == u"error") {
        Finish(false, 1);
    } else if (word == u"allow_ok") {
        StartDataPhase();
    } else if (word == u"allow_no") {
        Finish(false, 2);
    } else if (const auto number = RelayAnswer::WelcomeNumber(fields)) {
        // The owner has the peer told the number through the messenger
        // server; the socket thread waits until it has.
        platform::sendMessage(m_hOwnerWnd, transfer::UM_RELAY_WELCOME,
                              static_cast<std::uintptr_t>(*number), m_nOwnerData);
    } else if (word == u"type") {
        SendDirectOpener();
    } else if (RelayAnswer::IsOk(fields)) {
        ProcessOks(1);
    } else {
        LogUnknownPacket(fields);
        Finish(false, 0);
    }
}

void CStreamMDAsyncSocket::ProcessOks(qsizetype count) {
    // An "ok" before the data phase asks for nothing.
    if (!m_bSendEnabled)
        return;
    m_nCredits += count;
    Pump();
}

void CStreamMDAsyncSocket::OnSend(int error) {
    (void)error;
    Pump();
}

void CStreamMDAsyncSocket::OnWake() {
    Pump();
}

bool CStreamMDAsyncSocket::AnyDataSent() const {
    return m_nSent > 0 || (m_pipeline && m_pipeline->AnyWritten());
}

void CStreamMDAsyncSocket::Pump() {
    if (!MaySend() || !IsValid() || !m_pipeline || !FlushAfterChunks())
        return;
    const ChunkWrite written = WriteChunks(*m_pipeline, m_nCredits, [this](qsizetype plainBytes) {
        --m_nCredits;
        m_nSent += static_cast<quint64>(plainBytes);
        ReportProgress();
    });
    switch (written.stop) {
        case ChunkStop::Limit:
        case ChunkStop::Waiting:
            // The next "ok", or the next chunk made ready, goes on.
            break;
        case ChunkStop::Blocked:
            SelectReadWriteClose();
            break;
        case ChunkStop::Broken:
            Finish(false, 1);
            break;
        case ChunkStop::Marker:
            EndOfChunks(written.marker);
            break;
    }
}

void CStreamMDAsyncSocket::EndOfChunks(TransferSendPipeline::Kind how) {
    using Kind = TransferSendPipeline::Kind;
    switch (how) {
        case Kind::End:
            ReportProgress();
            // At the total the other side closes; the relay keeping the item
            // is told the item ends.
            if (IsRelayStored() && !m_bEndMarkSent) {
                m_bEndMarkSent = true;
                SendAfterChunks(TransferPackets::StoredItemEnd());
            }
            break;
        case Kind::Shorter:
        case Kind::Longer:
            FailShortStream();
            break;
        case Kind::OpenFailed: {
            const QByteArray refusal = TransferPackets::Error();
            Send(refusal.constData(), static_cast<int>(refusal.size()));
            PostEvent(transfer::event::kFileOpenFailed);
            Finish(false, -1);
            break;
        }
        case Kind::ReadFailed:
            LogReadFailure();
            PostEvent(transfer::event::kFileReadFailed);
            Finish(false, -1);
            break;
        case Kind::Chunks:
        case Kind::Waiting:
            break;
    }
}

void CStreamMDAsyncSocket::SendAfterChunks(const QByteArray& bytes) {
    m_afterChunks += bytes;
    FlushAfterChunks();
}

bool CStreamMDAsyncSocket::FlushAfterChunks() {
    while (!m_afterChunks.isEmpty()) {
        const int put =
            CAsyncSocketEx::Send(m_afterChunks.constData(), static_cast<int>(m_afterChunks.size()));
        if (put < 0) {
            if (GetLastError() == WSAEWOULDBLOCK)
                SelectReadWriteClose();
            else
                Finish(false, 1);
            return false;
        }
        m_afterChunks.remove(0, put);
    }
    return true;
}

void CStreamMDAsyncSocket::ReportProgress() {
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

void CStreamMDAsyncSocket::FailShortStream() {
    m_pipeline->Stop();
    if (m_nSent == 0) {
        const QByteArray refusal = TransferPackets::Error();
        Send(refusal.constData(), static_cast<int>(refusal.size()));
        PostEvent(transfer::event::kFileOpenFailed);
    } else {
        PostEvent(transfer::event::kFileReadFailed);
    }
    Finish(false, -1);
}

void CStreamMDAsyncSocket::LogReadFailure() const {
    CLogFile& log = CLogFile::Instance();
    log.Write("[ ERROR ] %s::OnSend() function failed - ReadFile() is faled.",
              Cp949(GetSocketClassName()).constData());
    if (m_pipeline->FailedOnFirstRead())
        log.Write("\t[ ERRORINFO ] File Name : %s", Cp949(m_pipeline->FailedFile()).constData());
    log.Write("\t[ ERRORINFO ] Error Code : %d", m_pipeline->FailedError());
}

void CStreamMDAsyncSocket::OnClose(int error) {
    (void)error;
    if (m_bRelay || AnyDataSent()) {
        Finish(m_nSent == m_nTotalSize, 0);
        return;
    }
    // A direct receiver that leaves before any data: the manager tries the
    // relay next, where the stream starts again on the relay's "ready".
    m_bSendEnabled = false;
    m_nCredits = 0;
    if (m_pipeline)
        m_pipeline->Stop();
    Close();
    RecordConnectFailed(transfer::kDirectFailed);
    PostEvent(transfer::event::kDirectConnectFailed);
}

void CStreamMDAsyncSocket::Finish(bool bSuccess, int nReason) {
    m_bSendEnabled = false;
    RecordEnd(bSuccess);
    if (m_pipeline)
        m_pipeline->Stop();
    ShutDown(1);
    Close();
    PostEvent(StreamEndEvent(bSuccess, nReason));
}
