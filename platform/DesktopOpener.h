#pragma once
// Opens web pages, mail addresses, files and folders with the desktop's
// preferred program (xdg-open), where the Windows programs asked the shell to
// "open" them. Only what can be opened harmlessly is handed on: http, https and
// mailto URLs, and existing local files and folders; scripts (javascript:),
// inline data (data:) and every other scheme are refused, so text from a peer
// or a page cannot make the desktop run something.
//
// The opener gets the URL as one argv element, without a shell, and is not
// waited for.
// Thread-safe.

#include <QString>
#include <QUrl>

namespace platform {

class DesktopOpener {
public:
    // true when the URL is acceptable and the opener could be started.
    static bool openUrl(const QUrl& url);
    // An existing local file or folder; false for anything else.
    static bool openFile(const QString& path);

    // The program that opens things; "xdg-open" (looked up in PATH) unless a
    // test names another. An empty name restores "xdg-open".
    static void setOpenerProgram(const QString& program);
    static QString openerProgram();
};

}  // namespace platform
