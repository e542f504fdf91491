#include "client/transfer/CTFOWFileMDAsyncSocket.h"

#include <algorithm>

#include "client/transfer/CTFOWSendThread.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/RelayAnswer.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPackets.h"
#include "client/transfer/TransferWorkers.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

namespace {

QByteArray Cp949(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

bool SendRequestConnect(const QString& peerId, std::uint32_t relayNumber,
                        platform::WindowHandle owner) {
    return CClientSocketIOAgent::Instance().SendRequestConnect(peerId, relayNumber, owner);
}

}  // namespace

CTFOWFileMDAsyncSocket::CTFOWFileMDAsyncSocket(platform::ThreadId stepThread)
    : m_stepThread(stepThread), m_relayRequest(SendRequestConnect) {}

// The pacer is joined here, on the socket thread; a delay it is in ends at
// once on Quit.
CTFOWFileMDAsyncSocket::~CTFOWFileMDAsyncSocket() = default;

bool CTFOWFileMDAsyncSocket::SetTransferInfo(const QString& peerId, int fileNumber,
                                             int sequenceIndex, const QString& filePath,
                                             quint64 fileSize, const QString& chatKey,
                                             platform::WindowHandle owner) {
    if (fileSize > kMaxFileSize) {
        CLogFile::Instance().Write(
            "[ ERROR ] CTFOWFileMDAsyncSocket::SetTransferInfo() function failed - File size "
            "%llu is over %llu.",
            static_cast<unsigned long long>(fileSize),
            static_cast<unsigned long long>(kMaxFileSize));
        return false;
    }
    m_strUserId = peerId;
    m_nFileNumber = fileNumber;
    m_nSequenceIndex = sequenceIndex;
    m_strFilePath = filePath;
    m_pipeline.reset();
    m_nTotalSize = fileSize;
    m_strChatKey = chatKey;
    m_hOwnerWnd = owner;
    m_nOwnerData = 0;
    SetRelayMode(false, false);
    m_nSent = 0;
    m_nLastPercent = -1;
    m_bReady = false;
    m_bAnswered = false;
    return true;
}

void CTFOWFileMDAsyncSocket::SetRelayRequest(RelayRequest request) {
    m_relayRequest = std::move(request);
}

void CTFOWFileMDAsyncSocket::Report(int code) const {
    platform::postMessage(m_hOwnerWnd, transfer::UM_TRANSFER_EVENT,
                          static_cast<std::uintptr_t>(code),
                          static_cast<std::intptr_t>(GetTransferId()));
}

void CTFOWFileMDAsyncSocket::SendBytes(const QByteArray& bytes) {
    Send(bytes.constData(), static_cast<int>(bytes.size()));
}

void CTFOWFileMDAsyncSocket::SendDirectOpener() {
    SendBytes(TransferPackets::ChatFileOpener(CMyInfo_::GetUserId(), m_nTotalSize, m_nFileNumber,
                                              m_nSequenceIndex, m_strChatKey));
}

void CTFOWFileMDAsyncSocket::FailConnect(int connectState, int code) {
    CloseFailedConnect(connectState);
    Report(code);
}

void CTFOWFileMDAsyncSocket::OnConnect(int error) {
    if (error != 0) {
        // A socket the manager closed to move it to the relay reports the
        // end of its old attempt; the new one is under way.
        if (m_bRelay && error == WSAENOTSOCK)
            return;
        if (m_bRelay)
            FailConnect(transfer::kIdle, transfer::event::kRelayConnectFailed);
        else
            FailConnect(transfer::kDirectFailed, transfer::event::kDirectConnectFailed);
        return;
    }
    if (m_bRelay && !m_bSwitchedToRelay) {
        // An in-chat file is never left on the relay for later.
        FailConnect(transfer::kIdle, transfer::event::kRelayConnectFailed);
        return;
    }
    CUpDownManager::Instance().SetP2PClientConnectState(m_nId, transfer::kConnectedState);
    Report(transfer::event::kConnected);
    if (m_bRelay)
        SendBytes(TransferPackets::RelayHi(static_cast<quint16>(CServerInfo_::GetRelayPort())));
    else
        SendDirectOpener();
    SelectReadClose();
}

void CTFOWFileMDAsyncSocket::StartSending() {
    Report(0);
    m_bReady = true;
    // A repeated "ready" must not start a second pacer.
    if (m_pSendThread)
        return;
    m_bSendEnabled = true;
    if (!m_pipeline) {
        m_pipeline = std::make_unique<TransferSendPipeline>(TransferWorkers::Cipher(),
                                                            TransferWorkers::Files(), Waker());
        m_pipeline->SetContent(QByteArray(),
                               m_nTotalSize > 0 ? QStringList{m_strFilePath} : QStringList(),
                               m_nTotalSize);
    }
    // The file is read ahead while the first step waits.
    if (!AnyDataSent())
        m_pipeline->Start();
    auto pacer = std::make_unique<CTFOWSendThread>(GetTransferId(), StepThread());
    if (!pacer->Start()) {
        CLogFile::Instance().Write(
            "[ ERROR ] CTFOWFileMDAsyncSocket::ProcessData() CTFOWSendThread creation failed.");
        Finish(false, -1);
        return;
    }
    m_pSendThread = std::move(pacer);
    m_pSendThread->SendNext(kFirstStepDelayMs);
}

platform::ThreadId CTFOWFileMDAsyncSocket::StepThread() const {
    return m_stepThread != platform::ThreadId::None ? m_stepThread
                                                    : CUpDownManager::Instance().SocketThreadId();
}

void CTFOWFileMDAsyncSocket::ProcessData(const QStringList& fields) {
    const QString& word = fields.front();
    if (word == u"ready") {
        StartSending();
    } else if (word == u"error") {
        Finish(false, 1);
    } else if (const auto number = RelayAnswer::WelcomeNumber(fields);
               number && *number <= 0xFFFFFFFFull) {
        // Sent from the socket thread; the link queues it for its own.
        m_relayRequest(m_strUserId, static_cast<std::uint32_t>(*number), m_hOwnerWnd);
    } else if (word == u"type") {
        SendDirectOpener();
    } else if (RelayAnswer::IsOk(fields)) {
        ProcessOks(1);
    } else {
        LogUnknownPacket(fields);
        Finish(false, 0);
    }
}

void CTFOWFileMDAsyncSocket::RunSendStep() {
    m_nStepChunksLeft = kChunksPerStep;
    ContinueStep();
}

void CTFOWFileMDAsyncSocket::ContinueStep() {
    m_bStepWaitsForChunk = false;
    if (!MaySend() || !IsValid() || !m_pipeline)
        return;
    const ChunkWrite written =
        WriteChunks(*m_pipeline, m_nStepChunksLeft, [this](qsizetype plainBytes) {
            --m_nStepChunksLeft;
            m_nSent += static_cast<quint64>(plainBytes);
            ReportProgress();
        });
    if (written.stop == ChunkStop::Broken) {
        Finish(false, 1);
        return;
    }
    if (written.stop == ChunkStop::Marker && written.marker != TransferSendPipeline::Kind::End) {
        EndOfChunks(written.marker);
        return;
    }
    // A chunk that reaches the total is the file's last: the pipeline
    // reports a file that goes on past it as changed.
    if (m_nSent == m_nTotalSize) {
        ReportProgress();
        // The receiver closes once it has the whole file.
        m_pSendThread->Quit();
        return;
    }
    switch (written.stop) {
        case ChunkStop::Limit:
            // Each step is a round trip through the pacer, so the socket
            // thread sees a cancel or a close between bursts.
            m_pSendThread->SendNext(0);
            break;
        case ChunkStop::Waiting:
            m_bStepWaitsForChunk = true;
            break;
        case ChunkStop::Blocked:
            // OnSend asks for the next step once the network has room.
            m_bStepWaitsForRoom = true;
            SelectReadWriteClose();
            break;
        case ChunkStop::Marker:
        case ChunkStop::Broken:
            // The end of a file short of its size says Shorter.
            FailShortFile(false);
            break;
    }
}

void CTFOWFileMDAsyncSocket::OnWake() {
    if (m_bStepWaitsForChunk)
        ContinueStep();
}

void CTFOWFileMDAsyncSocket::OnSend(int error) {
    (void)error;
    // Only a burst that found the network full waits for this; the room
    // after the connect finds nothing waiting.
    if (!m_bStepWaitsForRoom || !m_pSendThread)
        return;
    m_bStepWaitsForRoom = false;
    SelectReadClose();
    m_pSendThread->SendNext(0);
}

void CTFOWFileMDAsyncSocket::EndOfChunks(TransferSendPipeline::Kind how) {
    using Kind = TransferSendPipeline::Kind;
    switch (how) {
        case Kind::Shorter:
            FailShortFile(false);
            break;
        case Kind::Longer:
            FailShortFile(true);
            break;
        case Kind::OpenFailed:
            SendBytes(TransferPackets::Error());
            Report(transfer::event::kFileOpenFailed);
            Finish(false, -1);
            break;
        case Kind::ReadFailed:
            FailRead();
            break;
        case Kind::Chunks:
        case Kind::Waiting:
        case Kind::End:
            break;
    }
}

bool CTFOWFileMDAsyncSocket::AnyDataSent() const {
    return m_nSent > 0 || (m_pipeline && m_pipeline->AnyWritten());
}

void CTFOWFileMDAsyncSocket::ReportProgress() {
    int percent = 0;
    if (m_nTotalSize > 0)
        percent = static_cast<int>(std::min<quint64>(m_nSent * 100 / m_nTotalSize, 99));
    if (percent != m_nLastPercent) {
        m_nLastPercent = percent;
        Report(percent);
    }
}

void CTFOWFileMDAsyncSocket::FailShortFile(bool longer) {
    m_pipeline->Stop();
    SendBytes(TransferPackets::Error());
    if (m_nSent == 0 && !longer) {
        Report(transfer::event::kFileOpenFailed);
    } else {
        CLogFile::Instance().Write(
            "[ ERROR ] CTFOWFileMDAsyncSocket::OnSend() function failed - File size changed.");
        CLogFile::Instance().Write("\t[ ERRORINFO ] File Name : %s",
                                   Cp949(m_strFilePath).constData());
        Report(transfer::event::kFileReadFailed);
    }
    Finish(false, -1);
}

void CTFOWFileMDAsyncSocket::FailRead() {
    CLogFile& log = CLogFile::Instance();
    log.Write("[ ERROR ] CTFOWFileMDAsyncSocket::OnSend() function failed - ReadFile() is faled.");
    log.Write("\t[ ERRORINFO ] File Name : %s", Cp949(m_strFilePath).constData());
    log.Write("\t[ ERRORINFO ] Error Code : %d", m_pipeline->FailedError());
    SendBytes(TransferPackets::Error());
    Report(transfer::event::kFileReadFailed);
    Finish(false, -1);
}

void CTFOWFileMDAsyncSocket::OnClose(int error) {
    (void)error;
    // An empty file has reached the peer once it said "ready"; before that a
    // close of the other end means the file went nowhere.
    const bool emptyFileReceived = m_nTotalSize == 0 && m_bReady;
    // A chunk that went out in part cannot be sent again from the start.
    const bool dataStarted = AnyDataSent();
    if (m_bRelay || dataStarted || emptyFileReceived) {
        Finish(m_bReady && m_nSent == m_nTotalSize, 0);
        return;
    }
    // A direct receiver that leaves before any data: the manager tries the
    // relay next, with this socket, and that attempt starts its own pacing
    // on its own "ready".
    m_bSendEnabled = false;
    m_pSendThread.reset();
    m_bReady = false;
    if (m_pipeline)
        m_pipeline->Stop();
    Close();
    RecordConnectFailed(transfer::kDirectFailed);
    Report(transfer::event::kDirectConnectFailed);
}

void CTFOWFileMDAsyncSocket::Finish(bool bSuccess, int nReason) {
    m_bSendEnabled = false;
    // Ends the pacer's thread now, not when the manager deletes the socket.
    m_pSendThread.reset();
    m_bStepWaitsForChunk = false;
    m_bStepWaitsForRoom = false;
    RecordEnd(bSuccess);
    if (m_pipeline)
        m_pipeline->Stop();
    ShutDown(1);
    Close();
    Report(StreamEndEvent(bSuccess, nReason));
}
