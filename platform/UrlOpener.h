#pragma once
// Where controls hand an address to be opened: the desktop opener unless a
// test puts a recording one in its place. Callers check the scheme they
// allow before they hand an address on.
// The current opener is set and used on the user-interface thread; the
// opener given stays alive until it is replaced.

#include <QUrl>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;

    // The desktop opener unless setCurrent gave another.
    static UrlOpener& current();
    // Null restores the desktop opener.
    static void setCurrent(UrlOpener* opener);
};

}  // namespace platform
