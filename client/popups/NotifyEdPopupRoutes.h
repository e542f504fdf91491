#pragma once
// Where the popup factory's alerts go in this program: the alert list window
// found by its class, the alert's data file, and the alert popups, which
// gather alerts and open the alert windows through the installed opener.
//
// Threads: the user-interface thread only.

#include "client/popups/NotifyEdRoutes.h"

class NotifyEdWindowOpener;
struct NotifyEdAlertFields;

class NotifyEdPopupRoutes final : public NotifyEdRoutes {
public:
    NotifyEdPopupRoutes(CPopupWndFactory& factory, NotifyEdWindowOpener& opener);

    platform::WindowHandle FindAlertListWindow() override;
    QString WriteAlertFile(const RoutedAlert& alert) override;
    void AddToAlertList(platform::WindowHandle list, const RoutedAlert& alert,
                        const QString& path) override;
    QString CategoryOf(platform::WindowHandle popup) override;
    bool AddToAlertPopup(platform::WindowHandle popup, const RoutedAlert& alert) override;
    CPopupWnd* MakeAlertPopup(int kindCode, const CPopupWndFactory::PopupPlace& place,
                              const RoutedAlert& alert) override;

    static NotifyEdAlertFields FieldsOf(const RoutedAlert& alert);

private:
    CPopupWndFactory& m_factory;
    NotifyEdWindowOpener& m_opener;
};
