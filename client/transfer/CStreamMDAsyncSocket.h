#pragma once
// What the note sender and the file batch sender share: the direct, the
// switched-to-relay and the relay-stored exchanges, the consent request, the
// enciphered stream of the header block and the files, progress and the
// endings. Each kind gives its words and its class name.
//
// The data phase: "ready" (or "allow_ok") asks for one chunk and every "ok"
// of the other side for one more; the socket writes as many chunks as have
// been asked for and are ready, without ever waiting: the chunks are read
// and enciphered ahead on the transfer workers (TransferSendPipeline), and
// a network that is full holds the rest until it has room (OnSend).
//
// Threads: as CMDAsyncSocket. The kind's SetTransferInfo runs on the owner's
// thread before registration; everything else on the socket thread, which
// alone touches the counters; the pipeline's workers read the files.

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "client/transfer/CMDAsyncSocket.h"

class CStreamMDAsyncSocket : public CMDAsyncSocket {
public:
    // Windows peers and the relay read the announced total as an unsigned
    // 32-bit number, so no larger stream can be announced.
    static constexpr quint64 kMaxTotalSize = 0xFFFFFFFFull;

    void Finish(bool bSuccess, int nReason) override;
    void ProcessData(const QStringList& fields) override;

    quint64 GetTotalSize() const { return m_nTotalSize; }

protected:
    // Stores what both kinds' SetTransferInfo take. The header is copied,
    // so the owner need not keep it alive. False, with a log line, when the
    // total cannot be announced.
    bool StoreTransferInfo(const QString& recipientId, bool relay, bool switchedToRelay,
                           bool reserved, const QString& reserveTime, std::intptr_t ownerData,
                           const QByteArray& header, quint64 total, const QStringList& files,
                           platform::WindowHandle owner);

    virtual QByteArray DirectOpener(const QString& ownId, quint64 total) const = 0;
    virtual QByteArray RelayStoreOpener(quint16 relayPort, const QString& recipientId,
                                        quint64 total, const QString& reservation) const = 0;
    virtual QByteArray ConsentPacket(const QString& ownId, quint64 total) const;

    void OnConnect(int error) override;
    void OnSend(int error) override;
    void OnClose(int error) override;
    void OnWake() override;
    void ProcessOks(qsizetype count) override;

    bool IsRelayStored() const { return m_bRelay && !m_bSwitchedToRelay; }
    bool HasAttachments() const { return !m_saUploadFileList.isEmpty(); }

    QStringList m_saUploadFileList;

private:
    void SendDirectOpener();
    void StartDataPhase();
    // Writes what has been asked for and is ready; the stream's end and
    // its failures are handled here once every chunk before them is out.
    void Pump();
    void EndOfChunks(TransferSendPipeline::Kind how);
    // A few bytes after the chunks (the relay's end mark), written when
    // the network has room; false while some wait.
    void SendAfterChunks(const QByteArray& bytes);
    bool FlushAfterChunks();
    bool AnyDataSent() const;
    void ReportProgress();
    // The stream is not of the announced length (the files changed since
    // they were measured): 1007 when nothing at all could be sent, else
    // 1008. Waiting would never end, as the receiver counts on the
    // announced total.
    void FailShortStream();
    void LogReadFailure() const;

    QByteArray m_header;
    std::unique_ptr<TransferSendPipeline> m_pipeline;  // socket thread, from the data phase on
    // Chunks the other side has asked for and not yet got.
    qint64 m_nCredits = 0;
    QByteArray m_afterChunks;
    int m_nLastPercent = -1;
    quint64 m_nSent = 0;
    quint64 m_nTotalSize = 0;
    bool m_bReserved = false;
    QString m_strReserveTime;
    bool m_bEndMarkSent = false;
};
