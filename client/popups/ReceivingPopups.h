#pragma once
// The progress popup of an arriving note or file batch, made from what the
// main view knows of the item at the place the factory chose; the caller
// creates and shows it.
// Threads: the user-interface thread.

#include "client/popups/CReceivePopupWnd.h"
#include "client/popups/PopupFactory.h"

CReceivePopupWnd* NewReceivingPopup(bool file, const PopupFactory::ReceivingItem& item,
                                    PopupWndHost& host, int slotIndex, QPoint position,
                                    const popups::PopupSkinValues& skin);
