#pragma once
// Outside browser windows that the main view opens for pages the server
// configuration names (home, SMS) and that other windows ask for. Each
// window stays open on its own once opened; the opener keeps nothing.
// The product's implementation shows a web engine view; tests record.
//
// Threads: user-interface thread only.

#include <optional>

#include <QByteArray>
#include <QRect>
#include <QUrl>

struct BrowserWindowRequest {
    QUrl url;
    // Sent as the body of a POST with the form content type when present;
    // a GET otherwise. The form content type goes with every navigation.
    std::optional<QByteArray> postData;
    // Where the window goes: a rectangle, or (width and height only) the
    // browser's own position, or maximised.
    QRect geometry;
    bool keepOwnPosition = false;
    bool maximised = false;
    bool topmost = true;
    bool refresh = false;
    bool visible = true;
    // Tool, menu, address and status bars off; not resizable.
    bool barsOff = false;
    bool resizable = true;
};

class BrowserWindows {
public:
    virtual ~BrowserWindows() = default;
    // Opens one window; false when no window could be made.
    virtual bool Open(const BrowserWindowRequest& request) = 0;
};
