#pragma once
// The progress window of an arriving note or file batch, made from what the
// main view knows of the item; the caller places and shows it.
// Threads: the user-interface thread.

#include "client/popups/CReceivePopupWnd.h"
#include "client/popups/PopupFactory.h"

CReceivePopupWnd* NewReceivingPopup(bool file, const PopupFactory::ReceivingItem& item);
