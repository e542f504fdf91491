#pragma once
// The launcher of the remote-control programs as the chat windows ask it:
// the server program runs on the side that accepted a request, the viewer
// on the side that asked. The programs lie outside the suite; the call
// family of the client installs a launcher that knows them. Until one is
// installed no program can be started.
//
// Threads: Install and Instance are thread-safe; StartServer and
// StartViewer are called on the user-interface thread.

#include <atomic>

#include <QString>

class CRemoteControlManager {
public:
    virtual ~CRemoteControlManager() = default;

    // The installed launcher, or null while none is.
    static CRemoteControlManager* Instance() { return installed().load(); }
    // nullptr removes it. The caller keeps it alive while installed.
    static void Install(CRemoteControlManager* manager) { installed().store(manager); }

    // Starts the remote-control server program for this peer; false when it
    // could not be started.
    virtual bool StartServer(const QString& peerId, const QString& chatKey) = 0;
    // Starts the viewer program towards this peer; false when it could not
    // be started.
    virtual bool StartViewer(const QString& peerId, const QString& chatKey) = 0;

    // What the chat of this key tells of its sessions, so that the main
    // window knows which chats may pass connection details on: a request
    // sent to the peer or received from it, and the end of every session
    // with that peer (cancelled, refused, stopped). An empty peer ends all
    // sessions of the chat. Starting a program for a peer accepts its
    // session.
    virtual void SessionRequested(const QString& chatKey, const QString& peerId) = 0;
    virtual void SessionEnded(const QString& chatKey, const QString& peerId) = 0;

private:
    static std::atomic<CRemoteControlManager*>& installed() {
        static std::atomic<CRemoteControlManager*> manager{nullptr};
        return manager;
    }
};
