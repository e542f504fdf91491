#pragma once
// What the messenger core calls of the client's parts that are built above
// it: the main window and login (main frame, login page, main view), the
// contact lists and pickers, the transfer manager and the daemon. Window
// messages and timers reach those windows through their handles; the calls
// that are not messages go through these small interfaces, which the client
// installs when it creates its windows and services. Until then (and in
// tests that install nothing) the defaults answer with null handles and do
// nothing, and false where a result is asked for.
//
// Threads: install on the user-interface thread before the server link
// starts; the interfaces are called from the threads their callers say.

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/WindowHandle.h"

// The main frame and the views it owns.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;
    virtual platform::WindowHandle mainFrame() { return {}; }
    virtual platform::WindowHandle mainView() { return {}; }
    virtual platform::WindowHandle loginView() { return {}; }
    virtual platform::WindowHandle myListTree() { return {}; }
    virtual platform::WindowHandle groupListTree() { return {}; }
    virtual platform::WindowHandle searchUserView() { return {}; }
    // Shows the login page or the main view for the application's login state.
    virtual void showViewForState() {}
    // The window of every open chat.
    virtual std::vector<platform::WindowHandle> whisperWindows() { return {}; }
};

// The contact trees and pickers.
class ContactListServices {
public:
    virtual ~ContactListServices() = default;
    // The process-wide flag that the organisation data is being rebuilt.
    virtual void setOrgTreeBusy(bool busy) { (void)busy; }
    // Recompute the label of every item (after a presentation change).
    virtual void relabelMyListTree() {}
    virtual void relabelGroupListTree() {}
};

// The transfer manager.
class TransferServices {
public:
    virtual ~TransferServices() = default;
    // Starts the transfer worker, socket thread, listener and stored-item fetch.
    virtual bool init(platform::WindowHandle owner) {
        (void)owner;
        return false;
    }
    virtual void startReceiveReserved(platform::WindowHandle owner, bool reserved,
                                      bool serverNotice) {
        (void)owner;
        (void)reserved;
        (void)serverNotice;
    }
    // Sends an enciphered read receipt through the relay; the transfer id,
    // or 0 when it could not be started.
    virtual std::uint32_t startReadReceiptTransfer(const QString& receiptKey,
                                                   const QString& packetText,
                                                   const QString& relayHost, int relayPort) {
        (void)receiptKey;
        (void)packetText;
        (void)relayHost;
        (void)relayPort;
        return 0;
    }
};

// The client's daemon.
class DaemonServices {
public:
    virtual ~DaemonServices() = default;
    // Stops a running daemon and starts it for this login.
    virtual void start(platform::WindowHandle mainFrame, platform::WindowHandle mainView) {
        (void)mainFrame;
        (void)mainView;
    }
};

// Where the core finds them. Thread-safe to read; install and reset on the
// user-interface thread while the server link is stopped. The installer
// keeps each one alive while it is installed; nullptr restores the default.
class ClientServices {
public:
    ClientServices() = delete;
    static MainWindowServices& mainWindow();
    static ContactListServices& contactLists();
    static TransferServices& transfers();
    static DaemonServices& daemon();

    static void install(MainWindowServices* services);
    static void install(ContactListServices* services);
    static void install(TransferServices* services);
    static void install(DaemonServices* services);
};
