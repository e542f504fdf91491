#include "client/messages/CNotifyEdListFrameWnd.h"

#include "client/messages/CNotifyEdListView.h"
#include "client/messages/NotifyEdMessages.h"
#include "core/CLogFile.h"

CNotifyEdListFrameWnd::CNotifyEdListFrameWnd(const NotifyEdItemList& alerts)
    : CNotifyEdFrameBase(QString::fromLatin1(kNotifyEdListWindowClass), "NotifyEdList.xml",
                         nullptr),
      m_alerts(alerts) {}

CNotifyEdListFrameWnd::~CNotifyEdListFrameWnd() {
    DestroyView();
}

bool CNotifyEdListFrameWnd::CreateView() {
    auto* view = new CNotifyEdListView(m_alerts, this);
    if (!view->Create(this)) {
        delete view;
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] CNotifyEdListFrameWnd::CreateView() - view not created."));
        return false;
    }
    m_alerts.clear();
    view->show();
    m_pView = view;
    SetSkinView(view);
    StartAttention();
    return true;
}

void CNotifyEdListFrameWnd::DestroyView() {
    CNotifyEdListView* view = m_pView;
    if (view == nullptr)
        return;
    m_pView = nullptr;
    SetSkinView(nullptr);
    delete view;
}

std::intptr_t CNotifyEdListFrameWnd::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                   std::intptr_t lParam) {
    if (message == UM_ADD_NOTIFY_ED_ITEMS) {
        const auto* alerts = reinterpret_cast<const NotifyEdItemList*>(lParam);
        if (m_pView != nullptr && alerts != nullptr)
            m_pView->AddItems(*alerts);
        return 0;
    }
    return CNotifyEdFrameBase::handleMessage(message, wParam, lParam);
}
