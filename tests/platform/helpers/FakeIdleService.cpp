// The desktop's idle services as the idle-time tests need them.
//
//   tessaly_fake_idle_service <bus address> <service>=<answer> ...
//     <service>: "screensaver" (org.freedesktop.ScreenSaver at
//       /org/freedesktop/ScreenSaver), "screensaver-old-path" (the same at
//       /ScreenSaver only, as older KDE desktops serve it) or "gnome"
//       (org.gnome.Mutter.IdleMonitor at /org/gnome/Mutter/IdleMonitor/Core).
//     <answer>: idle milliseconds, answered as the desktop types them (uint32
//       for the screen saver, uint64 for GNOME); "error" (an error reply, as
//       KDE gives under Wayland); "silent" (never answers); "text" (an answer
//       of the wrong type).
//   Registers every service on the bus, prints "ready" and answers until it
//   is ended or its standard input closes. Exits 2 on bad arguments or when
//   the bus refuses it.
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>

namespace {

struct ServiceKind {
    const char* name;
    const char* service;
    const char* path;
    const char* interface;
    const char* member;
    bool wideAnswer;  // uint64 instead of uint32
};

constexpr ServiceKind kKinds[] = {
    {"screensaver", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
     "org.freedesktop.ScreenSaver", "GetSessionIdleTime", false},
    {"screensaver-old-path", "org.freedesktop.ScreenSaver", "/ScreenSaver",
     "org.freedesktop.ScreenSaver", "GetSessionIdleTime", false},
    {"gnome", "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
     "org.gnome.Mutter.IdleMonitor", "GetIdletime", true},
};

enum class Answer { Milliseconds, Error, Silent, Text };

// Answers one idle-time method at one path; every other call there is an
// unknown method, so a caller that names the interface or member wrongly
// gets no idle time.
class IdleObject final : public QDBusVirtualObject {
public:
    IdleObject(const ServiceKind& kind, Answer answer, quint64 milliseconds)
        : kind_(kind), answer_(answer), milliseconds_(milliseconds) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (message.interface() != QLatin1String(kind_.interface) ||
            message.member() != QLatin1String(kind_.member) || !message.signature().isEmpty()) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                                     QStringLiteral("no such method here")));
            return true;
        }
        switch (answer_) {
            case Answer::Milliseconds:
                connection.send(message.createReply(
                    kind_.wideAnswer ? QVariant::fromValue<quint64>(milliseconds_)
                                     : QVariant::fromValue<quint32>(quint32(milliseconds_))));
                break;
            case Answer::Error:
                connection.send(message.createErrorReply(QDBusError::NotSupported,
                                                         QStringLiteral("idle time is not known")));
                break;
            case Answer::Silent:
                break;
            case Answer::Text:
                connection.send(message.createReply(QStringLiteral("a while")));
                break;
        }
        return true;
    }

private:
    const ServiceKind& kind_;
    Answer answer_;
    quint64 milliseconds_;
};

const ServiceKind* findKind(const QString& name) {
    for (const ServiceKind& kind : kKinds) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

// "<service>=<answer>" as an object ready to register; null when malformed.
std::unique_ptr<IdleObject> parseService(const QString& argument, const ServiceKind*& kind) {
    const QStringList parts = argument.split(u'=');
    if (parts.size() != 2 || !(kind = findKind(parts[0])))
        return nullptr;
    const QString& answer = parts[1];
    if (answer == u"error")
        return std::make_unique<IdleObject>(*kind, Answer::Error, 0);
    if (answer == u"silent")
        return std::make_unique<IdleObject>(*kind, Answer::Silent, 0);
    if (answer == u"text")
        return std::make_unique<IdleObject>(*kind, Answer::Text, 0);
    bool ok = false;
    const quint64 milliseconds = answer.toULongLong(&ok);
    if (!ok || (!kind->wideAnswer && milliseconds > 0xFFFFFFFFu))
        return nullptr;
    return std::make_unique<IdleObject>(*kind, Answer::Milliseconds, milliseconds);
}

int fail(const char* why) {
    std::fprintf(stderr, "tessaly_fake_idle_service: %s\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return fail("usage: <bus address> <service>=<answer> ...");

    QDBusConnection bus = QDBusConnection::connectToBus(args[1], QStringLiteral("fake-idle"));
    if (!bus.isConnected())
        return fail("cannot connect to the bus");

    std::vector<std::unique_ptr<IdleObject>> objects;
    QStringList services;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const ServiceKind* kind = nullptr;
        std::unique_ptr<IdleObject> object = parseService(args[i], kind);
        if (!object)
            return fail("bad service argument");
        // The object first: a caller never sees the name without it.
        if (!bus.registerVirtualObject(QLatin1String(kind->path), object.get()))
            return fail("cannot register the object");
        objects.push_back(std::move(object));
        if (!services.contains(QLatin1String(kind->service)))
            services.append(QLatin1String(kind->service));
    }
    for (const QString& service : services) {
        if (!bus.registerService(service))
            return fail("the bus refused the service name");
    }

    // The test ends this program; should the test itself die, its end of the
    // pipe closes and this program ends too.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });

    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
