#include "client/messages/AlertPopupOpener.h"

#include "client/messages/AlertWindows.h"
#include "client/messages/CNotifyEdFrameWnd.h"
#include "client/messages/CNotifyEdListFrameWnd.h"

platform::WindowHandle AlertPopupOpener::OpenAlertWindow(int kindIndex,
                                                         const QString& dataFilePath,
                                                         QString& failureText) {
    AlertWindowFailure failure;
    if (CNotifyEdFrameWnd* window = OpenNotifyEdWindow(kindIndex, dataFilePath, failure))
        return window->GetWindowHandle();
    failureText = failure.Text();
    return {};
}

platform::WindowHandle AlertPopupOpener::OpenAlertListWindow(const NotifyEdItemList& alerts,
                                                             QString& failureText) {
    AlertWindowFailure failure;
    if (CNotifyEdListFrameWnd* window = OpenNotifyEdListWindow(alerts, failure))
        return window->GetWindowHandle();
    failureText = failure.Text();
    return {};
}
