#pragma once
// What the application state needs of the messenger-server link when the
// login state changes: whether the link is up, and closing it down so that
// the next login starts clean. The link agent implements it and installs
// itself with CQuarrowMessengerApp::SetServerLinkControl.
//
// Threads: called on the user-interface thread. disconnect() and stop() may
// wait for the link's threads; while they wait, the messages those threads
// send to the user-interface thread must still be handled (LocalEventWait),
// or the two would wait on each other.

class ServerLinkControl {
public:
    virtual ~ServerLinkControl() = default;
    virtual bool isConnected() = 0;
    // Closes the server socket.
    virtual void disconnect() = 0;
    // Stops the link agent's threads.
    virtual void stop() = 0;
};
