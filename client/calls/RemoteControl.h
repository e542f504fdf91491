#pragma once
// The remote-control manager as the main window asks it. The manager belongs
// to the call family of the client; it keeps, for each chat, whether a
// remote-control session is pending (asked by either side: a request the
// chat received or one the user sent) or accepted, until it ends or is
// refused. The main window reaches it only through this interface.
//
// Threads: the main window calls it on the user-interface thread; the
// manager answers from its own state under its own lock.

#include <QString>

class RemoteControl {
public:
    virtual ~RemoteControl() = default;

    // Whether the chat of this key has a remote-control session that is
    // pending or accepted.
    virtual bool HasSession(const QString& chatKey) = 0;
    // Hands the relay's connection details to the remote-control program:
    // finds its window by caption and sends it "a\tb\tc" (WM_COPYDATA 2).
    virtual void SendToRemoteProgram(const QString& a, const QString& b, const QString& c) = 0;
    // The running state: 0 when no remote-control program runs any more,
    // else the handle of the one started.
    virtual void SetState(int state) = 0;
    // Closes the programs this client started and forgets every session:
    // at each login and at logout.
    virtual void Stop() = 0;
};
