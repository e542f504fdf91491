#pragma once
// What the note sender and the file batch sender share: the direct, the
// switched-to-relay and the relay-stored exchanges, the consent request, the
// enciphered stream of the header block and the files (one chunk per pass,
// the next on the other side's "ok"), progress and the endings. Each kind
// gives its words and its class name.
//
// Threads: as CMDAsyncSocket. The kind's SetTransferInfo runs on the owner's
// thread before registration; everything else on the socket thread, which
// alone touches the stream, the counters and the open file.

#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "client/transfer/CMDAsyncSocket.h"
#include "client/transfer/TransferStreamSource.h"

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

    bool IsRelayStored() const { return m_bRelay && !m_bSwitchedToRelay; }
    bool HasAttachments() const { return !m_saUploadFileList.isEmpty(); }

    QStringList m_saUploadFileList;

private:
    void SendDirectOpener();
    void StartDataPhase(std::uint32_t selection);
    void ReportProgress();
    // The stream ended at another length than announced (the files changed
    // since they were measured): 1007 when nothing at all could be sent,
    // else 1008. Waiting would never end, as the receiver counts on the
    // announced total.
    void FailShortStream();
    void LogReadFailure() const;

    TransferStreamSource m_source;
    int m_nLastPercent = -1;
    quint64 m_nSent = 0;
    quint64 m_nTotalSize = 0;
    bool m_bReserved = false;
    QString m_strReserveTime;
    bool m_bEndMarkSent = false;
};
