#include "client/popups/CSystemNotifyPopupWnd.h"

#include "core/CLogFile.h"

void CSystemNotifyPopupWnd::CreateControls() {
    CPopupWnd::CreateControls();
    if (Text().contains(u'\n'))
        SetStatusAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool CSystemNotifyPopupWnd::OnStatusTextClick() {
    SetActivated(true);
    if (m_target.script) {
        PopupKindActions* actions = ActionsFor("the page script of a notice");
        if (actions != nullptr && !actions->CallPageScript(m_target.target, m_target.scriptArguments))
            CLogFile::Instance().WriteText(
                QStringLiteral("[ ERROR ] CSystemNotifyPopupWnd - the page does not take ") +
                m_target.target);
    } else if (!m_target.target.isEmpty()) {
        if (PopupKindActions* actions = ActionsFor("the web page of a notice"))
            actions->OpenNoticePage(m_target.target, m_nBrowserWidth, m_nBrowserHeight);
    }
    StartCloseTimer(0);
    return true;
}
