#pragma once
// The alert windows as the alert popup opens them: the alert window of one
// alert and the alert list window, made and shown by OpenNotifyEdWindow and
// OpenNotifyEdListWindow; a failure becomes the text the popup shows.
//
// Threads: the user-interface thread only.

#include "client/popups/NotifyEdWindowOpener.h"

class AlertPopupOpener final : public NotifyEdWindowOpener {
public:
    platform::WindowHandle OpenAlertWindow(int kindIndex, const QString& dataFilePath,
                                           QString& failureText) override;
    platform::WindowHandle OpenAlertListWindow(const NotifyEdItemList& alerts,
                                               QString& failureText) override;
};
