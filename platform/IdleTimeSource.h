#pragma once
// The desktop's own record of the user's last keyboard or mouse input, for
// the automatic away state.
// Owned by one thread (the user-interface thread); not thread-safe.

#include <cstdint>
#include <memory>
#include <optional>

#include <QByteArray>

namespace platform {

class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;
    // The tick of the last input on the scale of clock().tickCount(), or
    // nothing when the desktop cannot tell.
    virtual std::optional<std::uint32_t> lastInputTick() = 0;
};

// The desktop's source: the X11 screen-saver extension of the display named
// `displayName` (empty: $DISPLAY), connected on first use. Without a display
// or without the extension it never tells.
std::unique_ptr<IdleTimeSource> makeSystemIdleTimeSource(const QByteArray& displayName = {});

}  // namespace platform
