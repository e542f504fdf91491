#include "platform/IdleTimeSource.h"

// Built without the X11 screen-saver extension: the display cannot tell.

namespace platform {
namespace {

class NoIdleTimeSource final : public IdleTimeSource {
public:
    std::optional<std::uint32_t> lastInputTick() override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<IdleTimeSource> makeX11IdleTimeSource(const QByteArray&) {
    return std::make_unique<NoIdleTimeSource>();
}

}  // namespace platform
