#pragma once
// The alert list window: a skinned frame ("NotifyEdList.xml") under the
// window class "Tessaly_NoHideNotifyEdListWnd", by which the popups find it,
// holding one CNotifyEdListView with the alerts it was opened with. While
// it lives, new alerts come to it as UM_ADD_NOTIFY_ED_ITEMS. It asks for
// attention until the first touch (alerts added later do not start that
// again), does not keep its place and re-skins on UM_SKIN_CHANGED
// (CReceivedItemFrameWnd).
//
// Created with new; it deletes itself once closed. User-interface thread
// only.

#include "client/messages/CReceivedItemFrameWnd.h"
#include "client/messages/_tagNotifyEdItem.h"

class CNotifyEdListView;

class CNotifyEdListFrameWnd : public CReceivedItemFrameWnd {
public:
    explicit CNotifyEdListFrameWnd(const NotifyEdItemList& alerts);

    CNotifyEdListView* GetView() const;
    qsizetype HandedOverCount() const { return m_alerts.size(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

protected:
    CCommandSkinView* MakeView() override;

private:
    NotifyEdItemList m_alerts;
};
