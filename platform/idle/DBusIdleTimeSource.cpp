#include <algorithm>
#include <limits>
#include <utility>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QStringList>

#include "platform/Clock.h"
#include "platform/IdleTimeSource.h"

namespace platform {
namespace {

// One of the desktop's methods that answer the idle time in milliseconds.
struct DesktopIdleMethod {
    QString service;
    // Tried in turn while the service has no such object or method there.
    QStringList paths;
    QString interface;
    QString member;
    // D-Bus type of the answer: "u" (uint32) or "t" (uint64).
    QString replySignature;
};

class DBusIdleTimeSource final : public IdleTimeSource {
public:
    DBusIdleTimeSource(const QDBusConnection& bus, DesktopIdleMethod method)
        : bus_(bus), method_(std::move(method)) {}

    std::optional<std::uint32_t> lastInputTick() override {
        const std::optional<std::uint64_t> idle = idleMilliseconds();
        if (!idle)
            return std::nullopt;
        // An idle time beyond the tick scale's span cannot be placed on it;
        // the longest span still reads as "idle for long".
        const auto span = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(*idle, std::numeric_limits<std::uint32_t>::max()));
        return clock().tickCount() - span;
    }

private:
    std::optional<std::uint64_t> idleMilliseconds() {
        for (const QString& path : method_.paths) {
            QDBusMessage call = QDBusMessage::createMethodCall(method_.service, path,
                                                               method_.interface, method_.member);
            // A desktop that runs no such service does not get one started to
            // answer: that could take far longer than the time-out.
            call.setAutoStartService(false);
            const QDBusMessage reply = bus_.call(call, QDBus::Block, kDesktopIdleCallTimeoutMs);
            if (reply.type() == QDBusMessage::ReplyMessage) {
                if (reply.signature() != method_.replySignature)
                    return std::nullopt;
                return reply.arguments().constFirst().toULongLong();
            }
            // Only a service that is there but not at this path earns another
            // call; a time-out must not be paid twice.
            if (!isMissingAtPath(reply))
                return std::nullopt;
        }
        return std::nullopt;
    }

    static bool isMissingAtPath(const QDBusMessage& reply) {
        const QDBusError::ErrorType error = QDBusError(reply).type();
        return error == QDBusError::UnknownObject || error == QDBusError::UnknownInterface ||
               error == QDBusError::UnknownMethod;
    }

    QDBusConnection bus_;
    DesktopIdleMethod method_;
};

}  // namespace

std::unique_ptr<IdleTimeSource> makeScreenSaverIdleTimeSource(const QDBusConnection& sessionBus) {
    return std::make_unique<DBusIdleTimeSource>(
        sessionBus, DesktopIdleMethod{QStringLiteral("org.freedesktop.ScreenSaver"),
                                      {QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       QStringLiteral("/ScreenSaver")},
                                      QStringLiteral("org.freedesktop.ScreenSaver"),
                                      QStringLiteral("GetSessionIdleTime"),
                                      QStringLiteral("u")});
}

std::unique_ptr<IdleTimeSource> makeGnomeIdleMonitorSource(const QDBusConnection& sessionBus) {
    return std::make_unique<DBusIdleTimeSource>(
        sessionBus, DesktopIdleMethod{QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                      {QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core")},
                                      QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                      QStringLiteral("GetIdletime"),
                                      QStringLiteral("t")});
}

}  // namespace platform
