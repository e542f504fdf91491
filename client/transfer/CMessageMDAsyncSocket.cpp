#include "client/transfer/CMessageMDAsyncSocket.h"

#include "client/transfer/TransferPackets.h"

bool CMessageMDAsyncSocket::SetTransferInfo(const QString& recipientId, bool relay,
                                            bool switchedToRelay, bool reserved,
                                            const QString& reserveTime, std::intptr_t ownerData,
                                            const QByteArray& header, quint64 total,
                                            const QStringList& attachments,
                                            platform::WindowHandle owner) {
    return StoreTransferInfo(recipientId, relay, switchedToRelay, reserved, reserveTime, ownerData,
                             header, total, attachments, owner);
}

QByteArray CMessageMDAsyncSocket::DirectOpener(const QString& ownId, quint64 total) const {
    return TransferPackets::NoteOpener(ownId, total);
}

QByteArray CMessageMDAsyncSocket::RelayStoreOpener(quint16 relayPort, const QString& recipientId,
                                                   quint64 total,
                                                   const QString& reservation) const {
    return TransferPackets::StoreNote(relayPort, recipientId, total, reservation);
}

QByteArray CMessageMDAsyncSocket::ConsentPacket(const QString& ownId, quint64 total) const {
    if (!HasAttachments())
        return TransferPackets::ConsentPass(ownId, total);
    return TransferPackets::ConsentRequest(ownId, total);
}
