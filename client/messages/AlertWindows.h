#pragma once
// Opens the alert window of one alert and the alert list window as the alert
// popup and the alert list do: made, skinned with the configured skin
// ("MessengerAppInfo" "SKIN_NAME", "01" when empty), centred on the screen
// and shown normally. On failure the window is null and the failure tells
// why; its text is what the opener shows (the popup as its text, the list
// in a box).
//
// User-interface thread only.

#include <QString>

#include "client/messages/_tagNotifyEdItem.h"

class CNotifyEdFrameWnd;
class CNotifyEdListFrameWnd;

struct AlertWindowFailure {
    bool notCreated = false;
    // The skin library's text when the skin could not be applied.
    QString skinErrorText;

    QString Text() const;
};

CNotifyEdFrameWnd* OpenNotifyEdWindow(int kind, const QString& dataFilePath,
                                      AlertWindowFailure& failure);
CNotifyEdListFrameWnd* OpenNotifyEdListWindow(const NotifyEdItemList& alerts,
                                              AlertWindowFailure& failure);
