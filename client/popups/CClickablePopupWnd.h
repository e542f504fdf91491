#pragma once
// The common ground of the popups of server events: a close area and a
// status text that acts as a link from the start. A click on the close area
// marks the popup as acted on and lets it go at once; the kinds give the
// text its action through the program's PopupKindActions, which may be
// absent (the action is then logged and skipped).
//
// Threads: the user-interface thread only, as its base.

#include "client/popups/CPopupWnd.h"
#include "client/popups/PopupKindActions.h"

class CClickablePopupWnd : public CPopupWnd {
public:
    CClickablePopupWnd(PopupWndHost& host, PopupKindActions* actions, int kindIndex, QString text,
                       int slotIndex, QPoint finalPosition, unsigned showSeconds, Areas areas);

protected:
    void OnCloseAreaClick(bool fromDestroy) override;
    void OnPopupClosing() override {}
    // The actions, or null after logging that `what` cannot be done.
    PopupKindActions* ActionsFor(const char* what) const;
    // Marks the popup acted on and lets it go at once.
    void CloseSoon();

private:
    PopupKindActions* m_actions;
};
