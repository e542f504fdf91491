#pragma once
// The voice and video call manager as the chat windows ask it. It holds one
// current call for the whole client: a state and the chat key of the chat
// window that owns it. The manager belongs to the call family of the
// client, which installs it at start and removes it at exit; until then
// there is no call and nothing can be started.
//
// The owning chat view hears from the manager and its call threads through
// UM_V2CHAT_STATUS (WM_USER+810, sent): wParam 1 the call is connected,
// wParam 2 a failure with its code (1 to 17) in lParam.
//
// Threads: Install and Instance are thread-safe; the manager guards its
// state and key with its own lock inside every call, so any thread may ask.

#include <atomic>

#include <QString>

#include "client/calls/VoiceVideoCalls.h"

class CV2ChatManager {
public:
    // What RequestListen asks for and ConnectToPeer connects.
    enum Medium { kVideo = 1, kVoice = 2 };
    // What RequestConnect starts.
    enum Connection { kVideoWithVoice = 3, kVoiceOnly = 4 };

    virtual ~CV2ChatManager() = default;

    // The installed manager, or null while none is.
    static CV2ChatManager* Instance() { return installed().load(); }
    // nullptr removes it. The caller keeps it alive while installed.
    static void Install(CV2ChatManager* manager) { installed().store(manager); }

    // The state of the current call (a VoiceVideoCalls::CallState value);
    // chatKey receives the key of the chat that owns it ("" without a call).
    virtual int GetCurrentChat(QString& chatKey) = 0;
    // State 0 clears state and key; a non-zero state is ignored while
    // another chat key is current.
    virtual void SetCurrentChat(int state, const QString& chatKey) = 0;
    // A VoiceVideoCalls::ServiceStatus value: 11 idle, 12 closing its
    // devices, 13 running.
    virtual int GetStatus() = 0;
    // True in state 2 (5) with a peer and no connection pending.
    virtual bool IsVideoListening() = 0;
    virtual bool IsVoiceListening() = 0;
    // Only when no chat is current, both texts are not empty and the peer is
    // in the directory: the state becomes 1 (video) or 4 (voice) with the
    // key.
    virtual bool RequestListen(const QString& peerId, int medium, const QString& chatKey) = 0;
    // Starts the call threads towards the peer (state 3 or 6).
    virtual bool RequestConnect(const QString& peerId, int connection) = 0;
    // Starts the call thread in connect mode when the peer is the pending
    // one; `address` is what the server relayed.
    virtual void ConnectToPeer(const QString& peerId, int medium, const QString& address,
                               const QString& chatKey) = 0;
    // Stops both call threads, clears the current chat and sets status 12.
    virtual void StopThreads() = 0;

private:
    static std::atomic<CV2ChatManager*>& installed() {
        static std::atomic<CV2ChatManager*> manager{nullptr};
        return manager;
    }
};
