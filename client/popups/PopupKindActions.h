#pragma once
// What the popups of server events (logins and calls, chat requests, group
// messages, read confirmations, system notices, text and upgrade notices)
// ask of the client program when the user clicks them: the main window, the
// bus to the user's other programs (the phone console), a chat, a page
// script or a web page of the main view, the reading window of a group
// message and the exit that installs a new version. The program gives the
// popup factory its side at start-up; a popup clicked without one logs the
// action it could not take.
//
// User-interface thread only; the actions outlive the popups.

#include <QString>
#include <QStringList>

#include "platform/WindowHandle.h"

class QObject;
class QWidget;

namespace platform {
class ProgramBus;
}

class PopupKindActions {
public:
    virtual ~PopupKindActions() = default;

    // The main window: the owner of the popups' questions and the sender
    // the phone console is told of. Null while there is none.
    virtual QWidget* MainWindow() const = 0;
    virtual platform::WindowHandle MainWindowHandle() const = 0;
    // Where the windows of the user's other programs are found; null when
    // the program is not on the bus.
    virtual platform::ProgramBus* Bus() const = 0;

    virtual void StartChat(const QStringList& userIds) = 0;
    // Calls a function of the main view's web tab; false when the page does
    // not take it.
    virtual bool CallPageScript(const QString& function, const QStringList& arguments) = 0;
    // Opens the address in a browser window of that size (maximised when
    // either is 0), fresh and shown.
    virtual void OpenNoticePage(const QString& url, int width, int height) = 0;
    // The reading window of the group message stored at `path`, opened
    // active where it last closed; a skin failure is told in a box owned by
    // `boxOwner`.
    virtual void OpenGroupMessageWindow(const QString& path, QObject* boxOwner) = 0;
    // Ends the program so that the updater runs and starts it again with
    // the login arguments.
    virtual void ExitForUpgrade() = 0;
};
