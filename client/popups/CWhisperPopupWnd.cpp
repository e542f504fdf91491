#include "client/popups/CWhisperPopupWnd.h"

#include <QWidget>

#include "platform/ui/WindowAdapter.h"

namespace {

// The window of this program behind the handle, shown in its normal size and
// brought to the front; nothing when it is gone.
void RestoreWindow(platform::WindowHandle handle) {
    for (const platform::WindowAdapter::AdaptedWindow& adapted :
         platform::WindowAdapter::adaptedWindows()) {
        if (adapted.handle != handle)
            continue;
        auto* window = qobject_cast<QWidget*>(adapted.window.data());
        if (window == nullptr)
            return;
        if (window->isMinimized())
            window->showNormal();
        else
            window->show();
        window->raise();
        window->activateWindow();
        return;
    }
}

}  // namespace

CWhisperPopupWnd::CWhisperPopupWnd(PopupWndHost& host, QString text,
                                   platform::WindowHandle chatWindow, int slotIndex,
                                   QPoint finalPosition, Areas areas)
    : CClickablePopupWnd(host, nullptr, kKindIndex, std::move(text), slotIndex, finalPosition,
                         static_cast<unsigned>(GetPopupShowSecond()), areas),
      m_chatWindow(chatWindow) {}

bool CWhisperPopupWnd::OnStatusTextClick() {
    SetActivated(true);
    if (m_chatWindow)
        RestoreWindow(m_chatWindow);
    StartCloseTimer(0);
    return true;
}
