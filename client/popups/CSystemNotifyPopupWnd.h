#pragma once
// A notice of the server: a click either calls a function of the main
// view's web tab with the notice's arguments, or opens the notice's address
// in a browser window of the notice's size (maximised without one). It
// stays for the time its caller chose (0: until the user acts). A text of
// several lines reads from the left.
// Threads: the user-interface thread only.

#include <QStringList>

#include "client/popups/CClickablePopupWnd.h"

class CSystemNotifyPopupWnd final : public CClickablePopupWnd {
public:
    static constexpr int kKindIndex = 6;

    struct Target {
        QString target;  // a web address, or the name of a page function
        bool script = false;
        QStringList scriptArguments;
    };

    CSystemNotifyPopupWnd(PopupWndHost& host, PopupKindActions* actions, QString text,
                          Target target, unsigned showSeconds, int slotIndex,
                          QPoint finalPosition, Areas areas)
        : CClickablePopupWnd(host, actions, kKindIndex, std::move(text), slotIndex, finalPosition,
                             showSeconds, areas),
          m_target(std::move(target)) {}

    void SetBrowserSize(int width, int height) {
        m_nBrowserWidth = width;
        m_nBrowserHeight = height;
    }

protected:
    void CreateControls() override;
    bool OnStatusTextClick() override;

private:
    Target m_target;
    int m_nBrowserWidth = 0;
    int m_nBrowserHeight = 0;
};
