#pragma once
// The transfer manager as a send engine sees it: register one outgoing
// transfer per recipient, ask how it ended, cancel, disconnect and delete
// it. UpDownTransferSide is the real side over CUpDownManager; the tests
// use a double that records every call.
//
// Not thread-safe by itself: the engine calls it on the user-interface
// thread.

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/WindowHandle.h"

struct SendTransferRequest {
    QString recipientId;
    bool relay = false;
    bool relaySession = false;
    bool reserved = false;
    // "%d\t%d\t%d\t%d\t%d" of the reserved local time, or empty.
    QString reservationText;
    // Comes back as lParam of the transfer's events: the row index.
    std::intptr_t ownerData = 0;
    // What travels ahead of the files; shared by every transfer of a sending.
    QByteArray payload;
    quint64 total = 0;
    QStringList paths;
    platform::WindowHandle owner;
    QString host;
    int port = 0;
};

class SendTransferSide {
public:
    virtual ~SendTransferSide() = default;

    // The new transfer's id, or 0 when none was registered.
    virtual std::uint32_t AddTransfer(const SendTransferRequest& request) = 0;
    // 0 open, 1 ended well, 2 ended otherwise or unknown.
    virtual int GetCloseState(std::uint32_t id) = 0;
    virtual void SetConnectState(std::uint32_t id, int state) = 0;
    // Asks the transfer thread to disconnect it (it then reports 1005).
    virtual bool Disconnect(std::uint32_t id) = 0;
    virtual void Delete(std::uint32_t id) = 0;
    // True while the manager ends every transfer (logout).
    virtual bool IsCleaningUp() const = 0;
};
