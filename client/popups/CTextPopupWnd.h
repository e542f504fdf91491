#pragma once
// A plain notice of the program to its user: it stays until it is clicked,
// and a click only lets it go.
// Threads: the user-interface thread only.

#include "client/popups/CClickablePopupWnd.h"

class CTextPopupWnd final : public CClickablePopupWnd {
public:
    static constexpr int kKindIndex = 5;

    CTextPopupWnd(PopupWndHost& host, QString text, int slotIndex, QPoint finalPosition,
                  Areas areas)
        : CClickablePopupWnd(host, nullptr, kKindIndex, std::move(text), slotIndex,
                             finalPosition, 0, areas) {}

protected:
    bool OnStatusTextClick() override {
        CloseSoon();
        return true;
    }
};
