#pragma once
// The client's outside browser windows, each a web engine view in a
// top-level window of its own. The windows close on their own; those still
// open go with this object, which the client program keeps until it ends.
//
// The program must set Qt::AA_ShareOpenGLContexts before it makes its
// QApplication (PrepareApplication does). Running as root, the engine's
// sandbox must be off (QTWEBENGINE_DISABLE_SANDBOX=1) or no page loads.
//
// Threads: user-interface thread only.

#include <QList>
#include <QPointer>
#include <QUrl>

#include "client/mainwnd/BrowserWindows.h"

class BrowserWindow;

class WebEngineBrowserWindows final : public BrowserWindows {
public:
    // What the engine needs before the application object exists.
    static void PrepareApplication();
    // An http or https address: the only ones the engine is given.
    static bool IsWebAddress(const QUrl& url);

    WebEngineBrowserWindows() = default;
    ~WebEngineBrowserWindows() override;
    WebEngineBrowserWindows(const WebEngineBrowserWindows&) = delete;
    WebEngineBrowserWindows& operator=(const WebEngineBrowserWindows&) = delete;

    bool Open(const BrowserWindowRequest& request) override;

    // The windows opened so far that are still open, oldest first.
    QList<BrowserWindow*> OpenWindows() const;

private:
    QList<QPointer<BrowserWindow>> m_windows;
};
