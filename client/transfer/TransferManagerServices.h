#pragma once
// The transfer services that the client installs for the messenger core:
// the server session starts the transfer manager at login and asks it for
// the items the relay keeps, through these.
//
// Threads: called on the server session's thread; CUpDownManager says what
// runs where from there.

#include "core/ClientServices.h"

class TransferManagerServices final : public TransferServices {
public:
    bool init(platform::WindowHandle owner) override;
    void startReceiveReserved(platform::WindowHandle owner, bool reserved,
                              bool serverNotice) override;
};
