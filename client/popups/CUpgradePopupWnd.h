#pragma once
// Tells that a new version is ready. It stays until the user agrees to end
// the program, which then installs the new version and starts again; its
// close area only says so. The factory keeps at most one.
// Threads: the user-interface thread only.

#include "client/popups/CClickablePopupWnd.h"

class CUpgradePopupWnd final : public CClickablePopupWnd {
public:
    static constexpr int kKindIndex = 4;

    CUpgradePopupWnd(PopupWndHost& host, PopupKindActions* actions, QString text, int slotIndex,
                     QPoint finalPosition, Areas areas)
        : CClickablePopupWnd(host, actions, kKindIndex, std::move(text), slotIndex, finalPosition,
                             0, areas) {}

protected:
    bool OnStatusTextClick() override;
    void OnCloseAreaClick(bool fromDestroy) override;
};
