#include "client/transfer/CFileMDAsyncSocket.h"

#include "client/transfer/TransferPackets.h"

bool CFileMDAsyncSocket::SetTransferInfo(const QString& recipientId, bool relay,
                                         bool switchedToRelay, bool reserved,
                                         const QString& reserveTime, std::intptr_t ownerData,
                                         const QByteArray& header, quint64 fileSizeSum,
                                         const QStringList& files, platform::WindowHandle owner) {
    const quint64 headerSize = static_cast<quint64>(header.size());
    // A sum that overflows is as unannounceable as a large one.
    const quint64 total = fileSizeSum > kMaxTotalSize ? fileSizeSum : headerSize + fileSizeSum;
    return StoreTransferInfo(recipientId, relay, switchedToRelay, reserved, reserveTime, ownerData,
                             header, total, files, owner);
}

QByteArray CFileMDAsyncSocket::DirectOpener(const QString& ownId, quint64 total) const {
    return TransferPackets::FileOpener(ownId, total);
}

QByteArray CFileMDAsyncSocket::RelayStoreOpener(quint16 relayPort, const QString& recipientId,
                                                quint64 total, const QString& reservation) const {
    return TransferPackets::StoreFileBatch(relayPort, recipientId, total, reservation);
}
