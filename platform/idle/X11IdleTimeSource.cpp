#include "platform/Clock.h"
#include "platform/IdleTimeSource.h"

// Xlib's macros (None, Bool, Status) clash with Qt's names: include it last.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {
namespace {

class X11IdleTimeSource final : public IdleTimeSource {
public:
    explicit X11IdleTimeSource(const QByteArray& displayName) : displayName_(displayName) {}

    ~X11IdleTimeSource() override { disconnect(); }

    std::optional<std::uint32_t> lastInputTick() override {
        if (!ensureConnected())
            return std::nullopt;
        if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_)) {
            return std::nullopt;
        }
        // The extension counts idle milliseconds; the tick scale wraps at
        // 2^32 like the clock's.
        return clock().tickCount() - static_cast<std::uint32_t>(info_->idle);
    }

private:
    // Tries once: a display that is missing now stays missing for this
    // source, and retrying an unreachable one would stall every check.
    bool ensureConnected() {
        if (display_)
            return true;
        if (triedToConnect_)
            return false;
        triedToConnect_ = true;
        display_ = XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData());
        if (!display_)
            return false;
        int eventBase = 0;
        int errorBase = 0;
        if (XScreenSaverQueryExtension(display_, &eventBase, &errorBase)) {
            info_ = XScreenSaverAllocInfo();
        }
        if (!info_)
            disconnect();
        return display_ != nullptr;
    }

    void disconnect() {
        if (info_)
            XFree(info_);
        info_ = nullptr;
        if (display_)
            XCloseDisplay(display_);
        display_ = nullptr;
    }

    QByteArray displayName_;
    bool triedToConnect_ = false;
    Display* display_ = nullptr;
    XScreenSaverInfo* info_ = nullptr;
};

}  // namespace

std::unique_ptr<IdleTimeSource> makeX11IdleTimeSource(const QByteArray& displayName) {
    return std::make_unique<X11IdleTimeSource>(displayName);
}

}  // namespace platform
