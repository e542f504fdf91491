#pragma once
// The progress window of a file batch arriving from a peer or fetched from the
// relay (CReceivePopupWnd words it for files).
// Threads: the user-interface thread, as its base.

#include "client/popups/CReceivePopupWnd.h"

class CFilePopupWnd final : public CReceivePopupWnd {
public:
    CFilePopupWnd(QString text, QString senderName, QString filePath, std::uint32_t transferId,
                  Origin origin)
        : CReceivePopupWnd(Kind::File, std::move(text), std::move(senderName), std::move(filePath),
                           transferId, origin) {}
};
