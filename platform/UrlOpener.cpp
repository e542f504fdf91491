#include "platform/UrlOpener.h"

#include "platform/DesktopOpener.h"

namespace platform {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override { return DesktopOpener::openUrl(url); }
};

DesktopUrlOpener& desktopOpener() {
    static DesktopUrlOpener opener;
    return opener;
}

UrlOpener*& installed() {
    static UrlOpener* opener = nullptr;
    return opener;
}

}  // namespace

UrlOpener& UrlOpener::current() {
    UrlOpener* opener = installed();
    return opener != nullptr ? *opener : desktopOpener();
}

void UrlOpener::setCurrent(UrlOpener* opener) {
    installed() = opener;
}

}  // namespace platform
