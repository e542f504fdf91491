#pragma once
// The voice and video call manager as the main window asks it: whether a
// call is under way and whether the call service listens. The manager itself
// belongs to the call family of the client; the main window reaches it only
// through this interface.
//
// Threads: the main window calls it on the user-interface thread; the
// manager answers from its own state under its own lock.

#include <QString>

class VoiceVideoCalls {
public:
    // The current call.
    enum CallState {
        kNoCall = 0,
        kVideoRequested = 1,
        kVideoListening = 2,
        kVideoConnected = 3,
        kVoiceRequested = 4,
        kVoiceListening = 5,
        kVoiceConnected = 6,
    };
    // The call service.
    enum ServiceStatus {
        kServiceClosed = 11,
        kServiceStopped = 12,
        kServiceRunning = 13,
    };

    virtual ~VoiceVideoCalls() = default;

    // The current call state (a CallState value); `peer` receives the other
    // party's id, or "" when there is no call.
    virtual int GetCurrentChat(QString& peer) = 0;
    // The call service's status (a ServiceStatus value).
    virtual int GetStatus() = 0;
};
