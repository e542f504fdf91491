#pragma once
// A login to a messenger server with the client's core and no windows: the
// server's address and the own id set, the demo's windows installed as the
// main window services and the link's packet handler in place; both are
// taken away again when it goes. The windows' onLoginEnded tells how the
// login ended.
// User-interface thread only; one at a time, as the core's link is the
// process's.

#include <QString>

#include "core/LinkPacketHandler.h"
#include "demo/LinkDemoWindows.h"

class HeadlessLink {
public:
    HeadlessLink(const QString& serverAddress, int port, const QString& userId,
                 const QString& password);
    ~HeadlessLink();
    HeadlessLink(const HeadlessLink&) = delete;
    HeadlessLink& operator=(const HeadlessLink&) = delete;

    LinkDemoWindows& windows() { return windows_; }

    // Connects and starts the login; false (and closed) when no connection
    // could be made.
    bool start();
    // After onLoginEnded(true): the program counts as logged in.
    void markLoggedIn();
    // Closes the link; the program counts as logged out.
    void stop();

    // The password as programs take it: the first line of standard input,
    // so that it never shows in the process list.
    static QString ReadPasswordLine();

private:
    LinkDemoWindows windows_;
    LinkPacketHandler handler_;
};
