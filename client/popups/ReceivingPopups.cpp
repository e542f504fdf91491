#include "client/popups/ReceivingPopups.h"

#include "client/popups/CFilePopupWnd.h"
#include "client/popups/CMessagePopupWnd.h"

CReceivePopupWnd* NewReceivingPopup(bool file, const PopupFactory::ReceivingItem& item) {
    const CReceivePopupWnd::Origin origin{item.loggedOut, item.reserved, item.serverNotice};
    if (file)
        return new CFilePopupWnd(item.text, item.senderName, item.filePath, item.transferId,
                                 origin);
    return new CMessagePopupWnd(item.text, item.senderName, item.filePath, item.transferId,
                                origin);
}
