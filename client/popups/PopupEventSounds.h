#pragma once
// What the popup factory asks of the event sounds: a popup of a kind was
// shown (or a sound-only event happened, with a null popup), a popup closed,
// stop what plays, and forget everything at a new login.
//
// Threads: the user-interface thread only.

#include "platform/WindowHandle.h"

class PopupEventSounds {
public:
    virtual ~PopupEventSounds() = default;
    virtual void PlayEventSound(int kind, platform::WindowHandle popup) = 0;
    virtual void OnPopupClosed(platform::WindowHandle popup) = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
};
