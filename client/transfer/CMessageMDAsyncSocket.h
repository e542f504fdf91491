#pragma once
// Sends one note to one recipient: the header block (the note's
// message-data record) and its attachments, enciphered, directly, through
// the relay or stored on the relay for later (CStreamMDAsyncSocket). A
// note without attachments asks for consent with "allow_pass", which the
// receiver grants without asking its user.
// Threads: as CStreamMDAsyncSocket.

#include "client/transfer/CStreamMDAsyncSocket.h"

class CMessageMDAsyncSocket : public CStreamMDAsyncSocket {
public:
    // `total` is the announced stream length: the header and the
    // attachments. False, with a log line, when it is 4 GiB or more.
    [[nodiscard]] bool SetTransferInfo(const QString& recipientId, bool relay, bool switchedToRelay,
                                       bool reserved, const QString& reserveTime,
                                       std::intptr_t ownerData, const QByteArray& header,
                                       quint64 total, const QStringList& attachments,
                                       platform::WindowHandle owner);

    QString GetSocketClassName() const override { return QStringLiteral("CMessageMDAsyncSocket"); }

protected:
    QByteArray DirectOpener(const QString& ownId, quint64 total) const override;
    QByteArray RelayStoreOpener(quint16 relayPort, const QString& recipientId, quint64 total,
                                const QString& reservation) const override;
    QByteArray ConsentPacket(const QString& ownId, quint64 total) const override;
};
