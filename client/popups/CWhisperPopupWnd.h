#pragma once
// A request that arrived in a chat window (a chat, a video or voice call,
// remote control, a whiteboard, a file): a click brings that window back
// from the taskbar. It fades after the user's display time.
// Threads: the user-interface thread only.

#include "client/popups/CClickablePopupWnd.h"

class CWhisperPopupWnd final : public CClickablePopupWnd {
public:
    static constexpr int kKindIndex = 3;

    CWhisperPopupWnd(PopupWndHost& host, QString text, platform::WindowHandle chatWindow,
                     int slotIndex, QPoint finalPosition, Areas areas);

    platform::WindowHandle ChatWindow() const { return m_chatWindow; }

protected:
    bool OnStatusTextClick() override;
    void OnPopupClosing() override { m_chatWindow = {}; }

private:
    platform::WindowHandle m_chatWindow;
};
