#pragma once
// Tells that a peer has read a note or file item the user sent. It fades
// after the user's display time; a click lets it go at once. The reader's id
// it was raised with is kept with it, neither shown nor used.
// Threads: the user-interface thread only.

#include "client/popups/CClickablePopupWnd.h"

class CMFReadConfirmPopupWnd final : public CClickablePopupWnd {
public:
    static constexpr int kKindIndex = 9;

    CMFReadConfirmPopupWnd(PopupWndHost& host, QString keptText, QString text, int slotIndex,
                           QPoint finalPosition, Areas areas)
        : CClickablePopupWnd(host, nullptr, kKindIndex, std::move(text), slotIndex, finalPosition,
                             static_cast<unsigned>(GetPopupShowSecond()), areas),
          m_strKeptText(std::move(keptText)) {}

    QString KeptText() const { return m_strKeptText; }

protected:
    bool OnStatusTextClick() override {
        CloseSoon();
        return true;
    }

private:
    QString m_strKeptText;
};
