#pragma once
// What the popup factory needs of the alert windows, the alert data file and
// the alert popup to route an alert of another system: the open alert list
// window, the data file written for it, the category of an open alert popup,
// an alert added to one, and a new alert popup. The factory decides where an
// alert goes; these do the going.
//
// Threads: the user-interface thread only.

#include <QString>

#include "client/popups/CPopupWndFactory.h"
#include "platform/WindowHandle.h"

// One alert as it is routed: the relayed values, the sender's name from the
// directory, the popup text (never empty) and the link with its size prefix.
struct RoutedAlert {
    QString field1;
    QString field2;
    QString senderId;
    QString senderName;
    QString sendTime;
    QString content;
    QString link;
    int showSeconds = 0;
    QString popupText;
    int pictureIndex = -1;
    QString category;
};

class NotifyEdRoutes {
public:
    virtual ~NotifyEdRoutes() = default;
    // The open alert list window of this program; null when none is open.
    virtual platform::WindowHandle FindAlertListWindow() = 0;
    // The alert's data file; its path, or an empty text when it could not
    // be written.
    virtual QString WriteAlertFile(const RoutedAlert& alert) = 0;
    // Hands the alert, written at `path`, to the open alert list window.
    virtual void AddToAlertList(platform::WindowHandle list, const RoutedAlert& alert,
                                const QString& path) = 0;
    // The category an open alert popup gathers.
    virtual QString CategoryOf(platform::WindowHandle popup) = 0;
    // Adds the alert to an open alert popup; false when it could not.
    virtual bool AddToAlertPopup(platform::WindowHandle popup, const RoutedAlert& alert) = 0;
    // A new alert popup of the kind (11 or 16) at the place.
    virtual CPopupWnd* MakeAlertPopup(int kindCode, const CPopupWndFactory::PopupPlace& place,
                                      const RoutedAlert& alert) = 0;
};
