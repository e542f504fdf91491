#pragma once
// What the alert window asks of the main window to follow a link: the main
// view's browser windows. The client program installs the main frame's
// side at start-up; without one (or without a main view) the link opens
// nothing.
//
// User-interface thread only; the installed host outlives the windows.

#include <QString>

class AlertLinkHost {
public:
    virtual ~AlertLinkHost() = default;

    // A bar-less browser window of that size, centred, not resizable.
    virtual void OpenWebPage(const QString& url, int width, int height, bool refresh,
                             bool visible) = 0;
    // A normal browser window of that size; a GET when postData is empty.
    virtual void OpenHomePageCommand(const QString& url, const QString& postData, int width,
                                     int height, bool refresh) = 0;

    // The host in force, or null.
    static AlertLinkHost* Installed();
    // Installs a host (null removes it). The caller keeps it alive while
    // installed.
    static void Install(AlertLinkHost* host);
};
