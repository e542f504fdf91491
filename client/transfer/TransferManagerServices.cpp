#include "client/transfer/TransferManagerServices.h"

#include "client/transfer/CUpDownManager.h"

bool TransferManagerServices::init(platform::WindowHandle owner) {
    return CUpDownManager::Instance().init(owner);
}

// A notice of the server means the relay kept an item while the user was
// online.
void TransferManagerServices::startReceiveReserved(platform::WindowHandle owner, bool reserved,
                                                   bool serverNotice) {
    CUpDownManager::Instance().StartReceiveReserved(owner, reserved, serverNotice);
}
