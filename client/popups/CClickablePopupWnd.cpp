#include "client/popups/CClickablePopupWnd.h"

#include "core/CLogFile.h"

CClickablePopupWnd::CClickablePopupWnd(PopupWndHost& host, PopupKindActions* actions,
                                       int kindIndex, QString text, int slotIndex,
                                       QPoint finalPosition, unsigned showSeconds, Areas areas)
    : CPopupWnd(host, kindIndex, std::move(text), slotIndex, finalPosition, showSeconds, areas),
      m_actions(actions) {
    SetClickable(true);
}

void CClickablePopupWnd::OnCloseAreaClick(bool fromDestroy) {
    SetActivated(true);
    if (!fromDestroy)
        StartCloseTimer(0);
}

void CClickablePopupWnd::CloseSoon() {
    SetActivated(true);
    StartCloseTimer(0);
}

PopupKindActions* CClickablePopupWnd::ActionsFor(const char* what) const {
    if (m_actions == nullptr)
        CLogFile::Instance().Write("[ ERROR ] popup - no program actions: %s skipped", what);
    return m_actions;
}
