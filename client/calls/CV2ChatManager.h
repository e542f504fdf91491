#pragma once
// The voice and video call manager as the chat windows ask it: which chat
// owns the current call and in what state it is. The manager belongs to the
// call family of the client, which installs it at start and removes it at
// exit; until then there is no call.
//
// Threads: Install and Instance are thread-safe; the manager answers
// GetCurrentChat under its own lock from any thread.

#include <atomic>

#include <QString>

#include "client/calls/VoiceVideoCalls.h"

class CV2ChatManager {
public:
    virtual ~CV2ChatManager() = default;

    // The installed manager, or null while none is.
    static CV2ChatManager* Instance() { return installed().load(); }
    // nullptr removes it. The caller keeps it alive while installed.
    static void Install(CV2ChatManager* manager) { installed().store(manager); }

    // The state of the current call (a VoiceVideoCalls::CallState value);
    // chatKey receives the key of the chat that owns it ("" without a call).
    virtual int GetCurrentChat(QString& chatKey) = 0;

private:
    static std::atomic<CV2ChatManager*>& installed() {
        static std::atomic<CV2ChatManager*> manager{nullptr};
        return manager;
    }
};
