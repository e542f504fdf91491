#pragma once
// Sends a batch of files to one recipient: the header block (the batch's
// message-data record) and the files, enciphered, directly, through the
// relay or stored on the relay for later (CStreamMDAsyncSocket).
// Threads: as CStreamMDAsyncSocket.

#include "client/transfer/CStreamMDAsyncSocket.h"

class CFileMDAsyncSocket : public CStreamMDAsyncSocket {
public:
    // The announced total is the header's length plus `fileSizeSum`. False,
    // with a log line, when that total is 4 GiB or more.
    [[nodiscard]] bool SetTransferInfo(const QString& recipientId, bool relay, bool switchedToRelay,
                                       bool reserved, const QString& reserveTime,
                                       std::intptr_t ownerData, const QByteArray& header,
                                       quint64 fileSizeSum, const QStringList& files,
                                       platform::WindowHandle owner);

    QString GetSocketClassName() const override { return QStringLiteral("CFileMDAsyncSocket"); }

protected:
    QByteArray DirectOpener(const QString& ownId, quint64 total) const override;
    QByteArray RelayStoreOpener(quint16 relayPort, const QString& recipientId, quint64 total,
                                const QString& reservation) const override;
};
