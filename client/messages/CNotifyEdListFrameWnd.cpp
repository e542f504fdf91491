#include "client/messages/CNotifyEdListFrameWnd.h"

#include "client/messages/CNotifyEdListView.h"
#include "client/messages/NotifyEdMessages.h"

CNotifyEdListFrameWnd::CNotifyEdListFrameWnd(const NotifyEdItemList& alerts)
    : CReceivedItemFrameWnd(QString::fromLatin1(kNotifyEdListWindowClass), "NotifyEdList.xml",
                         nullptr),
      m_alerts(alerts) {}

CNotifyEdListView* CNotifyEdListFrameWnd::GetView() const {
    return static_cast<CNotifyEdListView*>(View());
}

// The view takes the alerts over.
CCommandSkinView* CNotifyEdListFrameWnd::MakeView() {
    auto* view = new CNotifyEdListView(m_alerts, this);
    m_alerts.clear();
    return view;
}

std::intptr_t CNotifyEdListFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                   std::intptr_t lParam) {
    if (message == UM_ADD_NOTIFY_ED_ITEMS) {
        const auto* alerts = reinterpret_cast<const NotifyEdItemList*>(lParam);
        if (GetView() != nullptr && alerts != nullptr)
            GetView()->AddItems(*alerts);
        return 0;
    }
    return CReceivedItemFrameWnd::handleMessage(message, wParam, lParam);
}
