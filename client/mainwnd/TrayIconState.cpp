#include "client/mainwnd/TrayIconState.h"

#include "client/mainwnd/TrayFrame.h"
#include "client/mainwnd/TrayTip.h"

bool showTrayState(TrayFrame& frame, int state) {
    if (!frame.desktopHasTray())
        return false;
    frame.showTrayIcon(frame.trayIconForState(state), trayTipText(frame.appName(), state));
    return true;
}

void handleTrayActivation(TrayFrame& frame, QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            frame.showMainWindow();
            break;
        case QSystemTrayIcon::Context:
            frame.openTrayMenu();
            break;
        default:
            break;
    }
}
