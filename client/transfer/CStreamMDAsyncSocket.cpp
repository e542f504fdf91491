#include "client/transfer/CStreamMDAsyncSocket.h"

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/RelayAnswer.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPackets.h"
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
    m_source.SetContent(header, files);
    m_nTotalSize = total;
    m_nSent = 0;
    m_nLastPercent = -1;
    m_bEndMarkSent = false;
    m_bAnswered = false;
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

void CStreamMDAsyncSocket::StartDataPhase(std::uint32_t selection) {
    PostEvent(0);
    m_bSendEnabled = true;
    AsyncSelect(static_cast<long>(selection));
}

void CStreamMDAsyncSocket::ProcessData(const QStringList& fields) {
    const QString& word = fields.front();
    if (word == u"ready") {
        // A repeated "ready" must not restart a stream that is under way.
        if (m_nSent == 0)
            m_source.Rewind();
        if (IsRelayStored()) {
            StartDataPhase(FD_READ | FD_WRITE | FD_CLOSE);
        } else if (ConsentMode()) {
            PostEvent(transfer::event::kConsentRequested);
            SelectReadClose();
            const QByteArray ask = ConsentPacket(CMyInfo_::GetUserId(), m_nTotalSize);
            Send(ask.constData(), static_cast<int>(ask.size()));
        } else {
            StartDataPhase(FD_WRITE | FD_CLOSE);
        }
    } else if (word == u"error") {
        Finish(false, 1);
    } else if (word == u"allow_ok") {
        StartDataPhase(FD_WRITE | FD_CLOSE);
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
        SelectReadWriteClose();
    } else {
        LogUnknownPacket(fields);
        Finish(false, 0);
    }
}

void CStreamMDAsyncSocket::OnSend(int error) {
    (void)error;
    if (!MaySend())
        return;
    SelectCloseOnly();

    QByteArray chunk;
    qsizetype plainBytes = 0;
    switch (m_source.Next(chunk, plainBytes)) {
        case TransferStreamSource::Step::Chunk:
            // A chunk that would take the count past the total, or reach it
            // with more of the stream to come, never goes out: the receiver
            // would take a stream of the announced length whose files no
            // longer sit where the header says.
            if (m_nSent + static_cast<quint64>(plainBytes) > m_nTotalSize ||
                (m_nSent + static_cast<quint64>(plainBytes) == m_nTotalSize &&
                 m_source.HasMore())) {
                FailShortStream();
                return;
            }
            if (Send(chunk.constData(), static_cast<int>(chunk.size())) < 0) {
                Finish(false, 1);
                return;
            }
            m_nSent += static_cast<quint64>(plainBytes);
            break;
        case TransferStreamSource::Step::End:
            break;
        case TransferStreamSource::Step::OpenFailed: {
            const QByteArray refusal = TransferPackets::Error();
            Send(refusal.constData(), static_cast<int>(refusal.size()));
            PostEvent(transfer::event::kFileOpenFailed);
            Finish(false, -1);
            return;
        }
        case TransferStreamSource::Step::ReadFailed:
            LogReadFailure();
            PostEvent(transfer::event::kFileReadFailed);
            Finish(false, -1);
            return;
    }

    ReportProgress();
    if (m_source.Ended() && m_nSent != m_nTotalSize) {
        FailShortStream();
        return;
    }
    if (m_nSent == m_nTotalSize && IsRelayStored() && !m_bEndMarkSent) {
        const QByteArray end = TransferPackets::StoredItemEnd();
        m_bEndMarkSent = true;
        Send(end.constData(), static_cast<int>(end.size()));
    }
    // Every pass short of the end sends a chunk; the next one goes out on
    // the other side's "ok". At the end the other side closes.
    SelectReadClose();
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
    m_source.CloseFile();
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
    if (m_source.FailedOnFirstRead())
        log.Write("\t[ ERRORINFO ] File Name : %s", Cp949(m_source.FailedFile()).constData());
    log.Write("\t[ ERRORINFO ] Error Code : %d", m_source.FailedError());
}

void CStreamMDAsyncSocket::OnClose(int error) {
    (void)error;
    if (m_bRelay || m_nSent > 0) {
        Finish(m_nSent == m_nTotalSize, 0);
        return;
    }
    // A direct receiver that leaves before any data: the manager tries the
    // relay next.
    Close();
    RecordConnectFailed(transfer::kDirectFailed);
    PostEvent(transfer::event::kDirectConnectFailed);
}

void CStreamMDAsyncSocket::Finish(bool bSuccess, int nReason) {
    RecordEnd(bSuccess);
    m_source.CloseFile();
    ShutDown(1);
    Close();
    PostEvent(StreamEndEvent(bSuccess, nReason));
}
