#pragma once
// A private X server for tests that need a real display (idle time, window
// placement). Xvfb picks a free display number and tells it on a pipe.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace testsupport {

class XvfbServer {
public:
    // A server with one screen of that size and depth ("640x480x24").
    explicit XvfbServer(const QString& screen = QStringLiteral("640x480x24"));
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return !display_.isEmpty(); }
    // ":N", for XOpenDisplay or $DISPLAY.
    const QByteArray& display() const { return display_; }

private:
    QProcess process_;
    QByteArray display_;
};

}  // namespace testsupport
