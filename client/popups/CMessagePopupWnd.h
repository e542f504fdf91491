#pragma once
// The progress window of a note arriving from a peer or fetched from the
// relay (CReceivePopupWnd words it for notes).
// Threads: the user-interface thread, as its base.

#include "client/popups/CReceivePopupWnd.h"

class CMessagePopupWnd final : public CReceivePopupWnd {
public:
    CMessagePopupWnd(QString text, QString senderName, QString filePath, std::uint32_t transferId,
                     Origin origin)
        : CReceivePopupWnd(Kind::Note, std::move(text), std::move(senderName), std::move(filePath),
                           transferId, origin) {}
};
