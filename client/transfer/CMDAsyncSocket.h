#pragma once
// The base of every sending transfer socket: it splits what the other side
// answers into text packets for ProcessData, sends until every byte is out,
// and reports to its owner window with UM_TRANSFER_EVENT.
//
// Threads: the owner fills the socket (SetTransferId excepted) on its own
// thread before it registers the socket with CUpDownManager::AddP2PClient;
// from then on only the transfer socket thread calls it, and the manager's
// worker reads the flags below, which are atomics for that reason. The
// socket is deleted on the socket thread only (its wrapper hands it over).

#include <atomic>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

#include "client/transfer/CAsyncSocketEx.h"
#include "client/transfer/IMDSocket.h"
#include "client/transfer/TransferSendPipeline.h"
#include "platform/WindowHandle.h"

class CMDAsyncSocket : public CAsyncSocketEx, public IMDSocket {
public:
    // The concrete class's name, for its log lines.
    virtual QString GetSocketClassName() const = 0;
    // Forgets unread bytes (the connection is switched to the relay).
    virtual void ClearReceiveBuffer();

    // Writes until every byte is out, sleeping 10 ms (platform clock) while
    // the network cannot take more; `length`, or -1 on any other error.
    int Send(const void* data, int length) override;

    std::uint32_t GetTransferId() const { return m_nId.load(); }
    void SetTransferId(std::uint32_t id) { m_nId = id; }
    platform::WindowHandle GetOwnerWnd() const { return m_hOwnerWnd; }
    virtual std::intptr_t GetOwnerData() const { return m_nOwnerData; }
    bool IsRelay() const { return m_bRelay.load(); }
    bool IsSwitchedToRelay() const { return m_bSwitchedToRelay.load(); }
    bool IsAnswered() const { return m_bAnswered.load(); }
    // Set by the manager when it moves a direct connection to the relay.
    void SetRelayMode(bool relay, bool switchedToRelay);

    // Text that a peer may send without ending a packet before the
    // connection is given up as broken.
    static constexpr int kMaxPendingPacketBytes = 64 * 1024;

protected:
    // Reads up to 1024 bytes and hands every complete packet to
    // ProcessData, marking the socket answered on "ready" and "error"; a run
    // of bare "ok" packets goes to ProcessOks at once. Packets after one
    // that ended the transfer are dropped.
    void OnReceive(int error) override;
    // `count` bare "ok" packets in a row: ProcessData of each, unless the
    // kind takes them at once. A receiver answers every read with one, so a
    // sender meets them by the hundred.
    virtual void ProcessOks(qsizetype count);

    // Receives once into the buffer; false when nothing was added. A reset
    // runs OnClose, or ends the transfer when `resetEndsTransfer`; any other
    // failure but "would block" ends the transfer.
    bool ReceiveIntoBuffer(bool resetEndsTransfer);
    // Takes the next packet ended by FORM FEED off the front of the buffer;
    // a FORM FEED alone carries no packet and is skipped.
    bool TakePacket(QStringList& fields);
    // Takes the bare "ok" packets at the front of the buffer; how many.
    qsizetype TakeBareOks();
    // Marks the socket answered on "ready" and "error", then ProcessData.
    void DispatchPacket(const QStringList& fields);
    // Ends the transfer when a peer's text grows without a packet end.
    bool PendingTextTooLong();

    // The owner asked for data and the manager has not given the transfer
    // up.
    bool MaySend() const;

    // Why WriteChunks stopped.
    enum class ChunkStop {
        Limit,    // `maxChunks` chunks are out
        Waiting,  // the next chunk is not ready; OnWake follows
        Blocked,  // the network is full; OnSend follows once FD_WRITE is selected
        Broken,   // a write failed
        Marker,   // the pipeline's stream has ended (`marker` says how)
    };
    struct ChunkWrite {
        ChunkStop stop = ChunkStop::Limit;
        TransferSendPipeline::Kind marker = TransferSendPipeline::Kind::Chunks;
    };
    // Writes up to `maxChunks` chunks of the pipeline, never waiting;
    // `chunkOut` gets the plaintext bytes of each chunk once all of it is
    // out. A chunk that went out in part goes on with its rest next time.
    ChunkWrite WriteChunks(TransferSendPipeline& pipeline, qint64 maxChunks,
                           const std::function<void(qsizetype plainBytes)>& chunkOut);
    // Shuts the connection after a connect that failed and has the manager
    // record it as ended badly, in `connectState`.
    void CloseFailedConnect(int connectState);
    // The manager's record of a connect that failed (the caller closed it).
    void RecordConnectFailed(int connectState);
    // The manager's record of the end: idle, and ended well or badly.
    void RecordEnd(bool success);
    // The owner's event at the end of a sent stream: done, or failed for
    // reason 0, refused by the receiver for 2, failed or cancelled else.
    static int StreamEndEvent(bool success, int reason);

    // UM_TRANSFER_EVENT to the owner, lParam the owner data.
    void PostEvent(int code) const;
    // The class's "Unknown Packet" line and one line per field.
    void LogUnknownPacket(const QStringList& fields) const;
    // FD_READ|FD_WRITE|FD_CLOSE style selections by name.
    void SelectReadClose() { AsyncSelect(FD_READ | FD_CLOSE); }
    void SelectReadWriteClose() { AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE); }
    void SelectCloseOnly() { AsyncSelect(FD_CLOSE); }

    std::atomic<std::uint32_t> m_nId{0};
    // Received bytes not yet consumed: the rest of a text packet, or in raw
    // mode the raw bytes.
    QByteArray m_vecRecvBuffer;
    QString m_strUserId;
    std::intptr_t m_nOwnerData = 0;
    platform::WindowHandle m_hOwnerWnd;
    std::atomic<bool> m_bAnswered{false};
    bool m_bSendEnabled = false;
    std::atomic<bool> m_bRelay{false};
    std::atomic<bool> m_bSwitchedToRelay{false};
};

// Adds a raw-data mode: once a packet has switched it on, every byte that
// follows (the rest of the same read included) goes to OnRawData unsplit.
class CMDAsyncSocketEx : public CMDAsyncSocket {
protected:
    void OnReceive(int error) override;
    // The bytes received in raw mode and not yet consumed (the receive
    // buffer); the socket takes what it uses out of `buffer`.
    virtual void OnRawData(QByteArray& buffer) = 0;

    bool m_bRawMode = false;
};
