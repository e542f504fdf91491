#pragma once
// One outside browser window: a web engine view, with a navigation bar
// (back, forward, reload and the address shown) and a status line unless the
// request turns the bars off. It deletes itself when closed, also when its
// page closes it. Its pages never hand an address of another scheme than the
// web's to the desktop.
//
// Threads: user-interface thread only.

#include <QMainWindow>
#include <QWebEngineHttpRequest>

#include "client/mainwnd/BrowserWindows.h"

class QLineEdit;
class QWebEngineView;

class BrowserWindow final : public QMainWindow {
    Q_OBJECT
public:
    // The header that goes with every navigation of these windows.
    static constexpr const char* kContentTypeHeader = "Content-Type";
    static constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

    explicit BrowserWindow(const BrowserWindowRequest& request);

    // What the window asks the server for: a POST with the body when the
    // request has one, a GET otherwise, with the form content type; a
    // refresh asks for the page afresh, past every cache.
    static QWebEngineHttpRequest HttpRequestOf(const BrowserWindowRequest& request);

    QWebEngineView& View() const { return *m_view; }
    bool HasBars() const { return m_address != nullptr; }

private:
    void BuildBars();
    void Place(const BrowserWindowRequest& request);

    QWebEngineView* m_view = nullptr;
    QLineEdit* m_address = nullptr;
};
