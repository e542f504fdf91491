#pragma once
// What Launcher's progress window needs of the thread that updates behind it:
// start it for a window, ask it to end, wait for its end. CUpdateActionThread
// is the real one.
//
// Threads: every call on the thread that owns the progress window.

#include <chrono>

#include <QString>

#include "platform/WindowHandle.h"

class UpdateThread {
public:
    virtual ~UpdateThread() = default;
    // Hands over the window to report to and the update-list override URL,
    // and starts the work. false when the thread cannot be created.
    virtual bool Start(platform::WindowHandle window, const QString& overrideUrl) = 0;
    // Posts the quit message that ends the thread's message loop.
    virtual void PostQuit() = 0;
    // true when the thread ended within the time-out.
    virtual bool WaitForEnd(std::chrono::milliseconds timeout) = 0;
};
