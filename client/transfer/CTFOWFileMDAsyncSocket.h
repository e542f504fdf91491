#pragma once
// Sends one file offered inside a chat to the peer that accepted it: the
// opener "tfow_file" with the file's size, number, sequence index and chat
// key, then the file enciphered, 1024 bytes a chunk, in bursts of chunks
// (one burst per send step). The chunks are read and enciphered ahead on
// the transfer workers (TransferSendPipeline); a burst that finds the next
// chunk not ready yet goes on when it is (OnWake). A direct connection that fails is moved to
// the relay by the transfer manager; there the relay's "welcome" makes the
// socket ask the messenger server to bring the peer ("RequestConnect"), and
// "type" starts the direct exchange.
// The socket's events (UM_TRANSFER_EVENT) carry its transfer id as lParam,
// and so do the events the manager posts for it: its owner data is its id.
//
// Threads: the chat view fills the socket on its own thread before it
// registers it with CUpDownManager::AddP2PClient; from then on the socket
// lives, is called and is deleted on the transfer socket thread only. The
// send steps run there too: the pacer (CTFOWSendThread) only posts
// UMT_TFOW_SEND_STEP with the socket's id, and the socket thread, finding
// the socket by that id, calls RunSendStep, which sends a bounded burst of
// chunks and then asks the pacer for the next step; when the network is
// full, the burst stops and the socket's own OnSend (same thread) asks for
// the next step once there is room. So the counters and the connection are
// touched by one thread (the file by the pipeline's reader only), a cancel
// or a close queued for the socket thread runs between two bursts, and a
// socket that the receiver closed meanwhile has ended before a late step
// reaches it.

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "client/transfer/CMDAsyncSocket.h"
#include "platform/MessageThread.h"

class CTFOWSendThread;

class CTFOWFileMDAsyncSocket final : public CMDAsyncSocket {
public:
    // A Windows peer reads the announced size as an unsigned 32-bit number.
    static constexpr quint64 kMaxFileSize = 0xFFFFFFFFull;
    static constexpr std::uint32_t kFirstStepDelayMs = 1000;

    // What "welcome" calls: the messenger server's "RequestConnect" (peer,
    // relay number, owner window).
    using RelayRequest = std::function<bool(const QString& peerId, std::uint32_t relayNumber,
                                            platform::WindowHandle owner)>;

    // The send steps are posted to `stepThread`; None means the transfer
    // manager's socket thread.
    explicit CTFOWFileMDAsyncSocket(platform::ThreadId stepThread = platform::ThreadId::None);
    ~CTFOWFileMDAsyncSocket() override;

    // False, with a log line, for a size that a peer cannot read.
    [[nodiscard]] bool SetTransferInfo(const QString& peerId, int fileNumber, int sequenceIndex,
                                       const QString& filePath, quint64 fileSize,
                                       const QString& chatKey, platform::WindowHandle owner);
    // Replaces the messenger server's "RequestConnect" (tests).
    void SetRelayRequest(RelayRequest request);

    QString GetSocketClassName() const override { return QStringLiteral("CTFOWFileMDAsyncSocket"); }
    std::intptr_t GetOwnerData() const override { return GetTransferId(); }
    quint64 GetTotalSize() const { return m_nTotalSize; }

    void Finish(bool bSuccess, int nReason) override;
    void ProcessData(const QStringList& fields) override;
    // The chunks one send step sends back to back at most.
    static constexpr int kChunksPerStep = 64;

    // One send step (UMT_TFOW_SEND_STEP): up to kChunksPerStep chunks back
    // to back, fewer when the file is out, the transfer has ended or the
    // network is full; then the next step is asked of the pacer, or, when
    // the network was full, of OnSend once it has room. Socket thread only.
    void RunSendStep();

protected:
    void OnConnect(int error) override;
    void OnClose(int error) override;
    // The network has room again for a chunk that had to wait.
    void OnSend(int error) override;
    // The chunk a burst waits for is ready.
    void OnWake() override;
    // The chunks are paced, not acknowledged.
    void ProcessOks(qsizetype count) override { (void)count; }

private:
    // The burst of the running step, from where it stopped.
    void ContinueStep();
    void EndOfChunks(TransferSendPipeline::Kind how);
    bool AnyDataSent() const;
    void SendBytes(const QByteArray& bytes);
    void SendDirectOpener();
    void StartSending();
    void FailConnect(int connectState, int code);
    void ReportProgress();
    // The file ended before (or goes on past) its announced size.
    void FailShortFile(bool longer);
    void FailRead();
    void Report(int code) const;
    platform::ThreadId StepThread() const;

    const platform::ThreadId m_stepThread;
    RelayRequest m_relayRequest;
    int m_nSequenceIndex = -1;
    int m_nFileNumber = -1;
    QString m_strChatKey;
    QString m_strFilePath;
    std::unique_ptr<TransferSendPipeline> m_pipeline;  // socket thread, from "ready" on
    int m_nLastPercent = -1;
    // The receiver said "ready".
    bool m_bReady = false;
    quint64 m_nSent = 0;
    quint64 m_nTotalSize = 0;
    // Chunks the running step may still send; it waits for the next chunk
    // to be ready, or for room in the network.
    int m_nStepChunksLeft = 0;
    bool m_bStepWaitsForChunk = false;
    bool m_bStepWaitsForRoom = false;
    std::unique_ptr<CTFOWSendThread> m_pSendThread;
};
