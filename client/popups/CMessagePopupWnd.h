#pragma once
// The progress popup of a note arriving from a peer or fetched from the relay (CReceivePopupWnd
// words it for notes). Threads: the user-interface thread, as its base.

#include "client/popups/CReceivePopupWnd.h"

class CMessagePopupWnd final : public CReceivePopupWnd {
public:
    CMessagePopupWnd(PopupWndHost& host, int slotIndex, QPoint finalPosition, Areas areas,
                     ProgressAreas progressAreas, Item item)
        : CReceivePopupWnd(host, Kind::Note, slotIndex, finalPosition, areas, progressAreas,
                           std::move(item)) {}
};
