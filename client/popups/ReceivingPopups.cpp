#include "client/popups/ReceivingPopups.h"

#include "client/popups/CFilePopupWnd.h"
#include "client/popups/CMessagePopupWnd.h"

CReceivePopupWnd* NewReceivingPopup(bool file, const PopupFactory::ReceivingItem& item,
                                    PopupWndHost& host, int slotIndex, QPoint position,
                                    const popups::PopupSkinValues& skin) {
    const CPopupWnd::Areas areas = CPopupWnd::SkinAreas(skin, item.hasCloseArea);
    const CReceivePopupWnd::ProgressAreas progress{popups::AreaRect(skin.progressText),
                                                   popups::AreaRect(skin.progressBar)};
    CReceivePopupWnd::Item shown{item.text,
                                 item.senderName,
                                 item.filePath,
                                 item.transferId,
                                 {item.loggedOut, item.reserved, item.serverNotice}};
    CReceivePopupWnd* popup =
        file ? static_cast<CReceivePopupWnd*>(
                   new CFilePopupWnd(host, slotIndex, position, areas, progress, std::move(shown)))
             : new CMessagePopupWnd(host, slotIndex, position, areas, progress, std::move(shown));
    popup->SetClickable(item.clickable);
    return popup;
}
