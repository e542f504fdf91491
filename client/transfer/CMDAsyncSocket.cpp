#include "client/transfer/CMDAsyncSocket.h"

#include <algorithm>

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferPacketReader.h"
#include "core/CLogFile.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

void CMDAsyncSocket::ClearReceiveBuffer() {
    m_vecRecvBuffer.clear();
}

void CMDAsyncSocket::SetRelayMode(bool relay, bool switchedToRelay) {
    m_bRelay = relay;
    m_bSwitchedToRelay = switchedToRelay;
}

int CMDAsyncSocket::Send(const void* data, int length) {
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    while (sent < length) {
        const int now = CAsyncSocketEx::Send(bytes + sent, length - sent);
        if (now >= 0) {
            sent += now;
            continue;
        }
        if (GetLastError() != WSAEWOULDBLOCK)
            return -1;
        platform::clock().sleepFor(transfer::kSendRetrySleepMs);
    }
    return length;
}

bool CMDAsyncSocket::ReceiveIntoBuffer(bool resetEndsTransfer) {
    char buffer[transfer::kClientReceiveSize];
    const int got = Receive(buffer, sizeof buffer);
    if (got > 0) {
        m_vecRecvBuffer.append(buffer, got);
        return true;
    }
    if (got < 0) {
        const int error = GetLastError();
        if (error == WSAECONNRESET && !resetEndsTransfer)
            OnClose(error);
        else if (error != WSAEWOULDBLOCK)
            Finish(false, 0);
    }
    // 0 bytes: the end of the stream, which the close notification reports.
    return false;
}

bool CMDAsyncSocket::TakePacket(QStringList& fields) {
    for (;;) {
        const qsizetype end = m_vecRecvBuffer.indexOf('\f');
        if (end < 0)
            return false;
        fields = TransferPacketReader::SplitFields(QByteArrayView(m_vecRecvBuffer).first(end));
        m_vecRecvBuffer.remove(0, end + 1);
        if (!fields.isEmpty())
            return true;
    }
}

qsizetype CMDAsyncSocket::TakeBareOks() {
    static constexpr QByteArrayView kOk("ok\f");
    qsizetype at = 0;
    while (QByteArrayView(m_vecRecvBuffer).sliced(at).startsWith(kOk))
        at += kOk.size();
    m_vecRecvBuffer.remove(0, at);
    return at / kOk.size();
}

void CMDAsyncSocket::ProcessOks(qsizetype count) {
    const QStringList ok{QStringLiteral("ok")};
    for (qsizetype i = 0; i < count && IsValid(); ++i)
        ProcessData(ok);
}

void CMDAsyncSocket::DispatchPacket(const QStringList& fields) {
    if (fields.front() == u"ready" || fields.front() == u"error")
        m_bAnswered = true;
    ProcessData(fields);
}

bool CMDAsyncSocket::PendingTextTooLong() {
    if (m_vecRecvBuffer.size() <= kMaxPendingPacketBytes)
        return false;
    m_vecRecvBuffer.clear();
    Finish(false, 0);
    return true;
}

void CMDAsyncSocket::OnReceive(int error) {
    (void)error;
    if (!ReceiveIntoBuffer(false))
        return;
    // A packet may end the transfer and close the socket; what followed it
    // in the same read belongs to nothing any more.
    QStringList fields;
    while (IsValid()) {
        if (const qsizetype oks = TakeBareOks()) {
            ProcessOks(oks);
            continue;
        }
        if (!TakePacket(fields))
            break;
        DispatchPacket(fields);
    }
    if (IsValid())
        PendingTextTooLong();
}

bool CMDAsyncSocket::MaySend() const {
    return m_bSendEnabled &&
           CUpDownManager::Instance().GetP2PClientState(m_nId) != transfer::kGivenUp;
}

CMDAsyncSocket::ChunkWrite CMDAsyncSocket::WriteChunks(
    TransferSendPipeline& pipeline, qint64 maxChunks,
    const std::function<void(qsizetype plainBytes)>& chunkOut) {
    using Kind = TransferSendPipeline::Kind;
    qint64 left = maxChunks;
    for (;;) {
        const int asked = static_cast<int>(std::min<qint64>(left, 1 << 20));
        const TransferSendPipeline::Front front = pipeline.Peek(asked);
        if (front.kind == Kind::Waiting)
            return {ChunkStop::Waiting};
        if (front.kind != Kind::Chunks)
            return {ChunkStop::Marker, front.kind};
        if (left <= 0)
            return {ChunkStop::Limit};
        const int put =
            CAsyncSocketEx::Send(front.text.data(), static_cast<int>(front.text.size()));
        if (put < 0)
            return {GetLastError() == WSAEWOULDBLOCK ? ChunkStop::Blocked : ChunkStop::Broken};
        pipeline.Consume(put, [&](qsizetype plainBytes) {
            --left;
            chunkOut(plainBytes);
        });
    }
}

void CMDAsyncSocket::CloseFailedConnect(int connectState) {
    ShutDown(1);
    Close();
    RecordConnectFailed(connectState);
}

void CMDAsyncSocket::RecordConnectFailed(int connectState) {
    CUpDownManager& manager = CUpDownManager::Instance();
    manager.SetP2PClientCloseState(m_nId, transfer::kEndedBadly);
    manager.SetP2PClientConnectState(m_nId, connectState);
}

void CMDAsyncSocket::RecordEnd(bool success) {
    CUpDownManager& manager = CUpDownManager::Instance();
    manager.SetP2PClientConnectState(m_nId, transfer::kIdle);
    manager.SetP2PClientCloseState(m_nId, success ? transfer::kEndedWell : transfer::kEndedBadly);
}

int CMDAsyncSocket::StreamEndEvent(bool success, int reason) {
    if (success)
        return transfer::event::kDone;
    if (reason == 0)
        return transfer::event::kFailed;
    if (reason == 2)
        return transfer::event::kConsentRefused;
    return transfer::event::kFailedOrCancelled;
}

void CMDAsyncSocket::PostEvent(int code) const {
    platform::postMessage(m_hOwnerWnd, transfer::UM_TRANSFER_EVENT,
                          static_cast<std::uintptr_t>(code), m_nOwnerData);
}

void CMDAsyncSocket::LogUnknownPacket(const QStringList& fields) const {
    CLogFile& log = CLogFile::Instance();
    const QByteArray name = platform::Cp949Codec::encode(GetSocketClassName());
    log.Write("[ ERROR ] %s::ProcessData() Unknown Packet", name.constData());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        log.Write("\t[ ERRORINFO ] Parameter%d : %s", static_cast<int>(i),
                  platform::Cp949Codec::encode(fields[i]).constData());
    }
}

void CMDAsyncSocketEx::OnReceive(int error) {
    (void)error;
    if (ReceiveIntoBuffer(true)) {
        // Packets end at FORM FEED only until one of them switches raw mode
        // on; the bytes after it, in this read too, are raw data, in which a
        // FORM FEED is just a byte.
        QStringList fields;
        while (IsValid() && !m_bRawMode && TakePacket(fields))
            DispatchPacket(fields);
        if (IsValid() && !m_bRawMode)
            PendingTextTooLong();
        if (IsValid() && m_bRawMode && !m_vecRecvBuffer.isEmpty())
            OnRawData(m_vecRecvBuffer);
    }
    if (IsValid())
        AsyncSelect(FD_READ | FD_CLOSE);
}
