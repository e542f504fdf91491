#pragma once
// One file offered inside a chat, on the sending or the receiving side: the
// entry of the chat view's in-chat registry (CTFOWAgent).
//
// Threads: a plain value; the registry copies entries under its lock.

#include <cstdint>
#include <memory>

#include <QString>
#include <QtGlobal>

#include "client/transfer/ITFOWCtrl.h"

// Which list of the transfer manager a connection id belongs to. Outgoing
// (client) and incoming (service) connections count their ids separately,
// both from 0x10000000, so an id names a connection only with its side.
enum class TransferSide : std::uint8_t { Client, Service };

struct _tagTFOWFileData {
    QString strPeerId;
    int nBatchId = -1;
    // Copying the entry shares the control; the last entry to go releases it.
    std::shared_ptr<ITFOWCtrl> pControl;
    // Sending side: the id of the offer link; receiving side: the sender's
    // number of the file.
    int nFileNumber = -1;
    // -1 on the sending side; the accept link of the file when receiving.
    int nLinkId = -1;
    int nSequenceIndex = -1;
    // The connection that carries the file; id 0 while there is none.
    TransferSide nConnectionSide = TransferSide::Client;
    std::uint32_t nConnectionId = 0;
    QString strFolder;
    QString strFileName;
    quint64 nFileSize = 0;
    bool bConfirmed = false;
    // Set when the file began to wait for a connection, at the tick count
    // dwWaitingSince. The tick count wraps at 2^32, so a stamp says nothing
    // by its value alone: only the time elapsed since it does.
    bool bWaiting = false;
    std::uint32_t dwWaitingSince = 0;
    bool bResult = false;

    bool IsSending() const { return nLinkId == -1; }
    bool HasConnection() const { return nConnectionId != 0; }
};
