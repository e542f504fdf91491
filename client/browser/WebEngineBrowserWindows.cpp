#include "client/browser/WebEngineBrowserWindows.h"

#include <QCoreApplication>

#include "client/browser/BrowserWindow.h"

void WebEngineBrowserWindows::PrepareApplication() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Only web pages: a script or a local file named by a page or a setting
// never reaches the engine.
bool WebEngineBrowserWindows::IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

WebEngineBrowserWindows::~WebEngineBrowserWindows() {
    for (const QPointer<BrowserWindow>& window : m_windows)
        delete window.data();
}

bool WebEngineBrowserWindows::Open(const BrowserWindowRequest& request) {
    if (!IsWebAddress(request.url))
        return false;
    auto* window = new BrowserWindow(request);
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    if (request.visible)
        window->show();
    return true;
}

QList<BrowserWindow*> WebEngineBrowserWindows::OpenWindows() const {
    QList<BrowserWindow*> open;
    for (const QPointer<BrowserWindow>& window : m_windows) {
        if (window)
            open.append(window.data());
    }
    return open;
}
