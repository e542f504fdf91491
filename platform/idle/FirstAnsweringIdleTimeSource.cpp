#include <utility>
#include <vector>

#include <QDBusConnection>

#include "platform/IdleTimeSource.h"

namespace platform {
namespace {

// Asks the source that answered last alone; only when it does not answer are
// the others asked, in order of preference. A source that hangs therefore
// costs its time-out once, not on every call.
class FirstAnsweringIdleTimeSource final : public IdleTimeSource {
public:
    explicit FirstAnsweringIdleTimeSource(std::vector<std::unique_ptr<IdleTimeSource>> sources)
        : sources_(std::move(sources)) {}

    std::optional<std::uint32_t> lastInputTick() override {
        if (kept_) {
            if (const std::optional<std::uint32_t> tick = sources_[*kept_]->lastInputTick())
                return tick;
        }
        for (std::size_t i = 0; i < sources_.size(); ++i) {
            if (i == kept_)
                continue;
            if (const std::optional<std::uint32_t> tick = sources_[i]->lastInputTick()) {
                kept_ = i;
                return tick;
            }
        }
        return std::nullopt;
    }

private:
    std::vector<std::unique_ptr<IdleTimeSource>> sources_;
    // Index into sources_ of the source that answered last.
    std::optional<std::size_t> kept_;
};

}  // namespace

std::unique_ptr<IdleTimeSource> makeSystemIdleTimeSource(const QDBusConnection& sessionBus,
                                                         const QByteArray& displayName) {
    std::vector<std::unique_ptr<IdleTimeSource>> sources;
    sources.push_back(makeScreenSaverIdleTimeSource(sessionBus));
    sources.push_back(makeGnomeIdleMonitorSource(sessionBus));
    sources.push_back(makeX11IdleTimeSource(displayName));
    return std::make_unique<FirstAnsweringIdleTimeSource>(std::move(sources));
}

std::unique_ptr<IdleTimeSource> makeSystemIdleTimeSource(const QByteArray& displayName) {
    return makeSystemIdleTimeSource(QDBusConnection::sessionBus(), displayName);
}

}  // namespace platform
