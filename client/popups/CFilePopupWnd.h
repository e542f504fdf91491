#pragma once
// The progress popup of a file batch arriving from a peer or fetched from the relay
// (CReceivePopupWnd words it for files); once the batch is in, it opens the
// received-file window minimised and unactivated, as the note popup opens the
// note's. Threads: the user-interface thread, as its base.

#include "client/popups/CReceivePopupWnd.h"

class CFilePopupWnd final : public CReceivePopupWnd {
public:
    CFilePopupWnd(PopupWndHost& host, int slotIndex, QPoint finalPosition, Areas areas,
                  ProgressAreas progressAreas, Item item)
        : CReceivePopupWnd(host, Kind::File, slotIndex, finalPosition, areas, progressAreas,
                           std::move(item)) {}
};
