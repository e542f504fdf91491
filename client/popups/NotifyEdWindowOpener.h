#pragma once
// How the alert popup opens the alert window of one alert and the alert
// list window: the windows live in a library above the popups, so the
// program installs an opener that makes, skins, centres and shows them.
// Either call answers the window's handle, or null with the text the popup
// shows instead.
//
// Threads: the user-interface thread only.

#include <QString>

#include "client/messages/_tagNotifyEdItem.h"
#include "platform/WindowHandle.h"

class NotifyEdWindowOpener {
public:
    virtual ~NotifyEdWindowOpener() = default;
    virtual platform::WindowHandle OpenAlertWindow(int kindIndex, const QString& dataFilePath,
                                                   QString& failureText) = 0;
    virtual platform::WindowHandle OpenAlertListWindow(const NotifyEdItemList& alerts,
                                                       QString& failureText) = 0;
};
