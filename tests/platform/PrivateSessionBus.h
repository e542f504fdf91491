#pragma once
// A D-Bus bus of the test's own, and small helpers for the programs that the
// D-Bus tests start beside it. The bounds are those of TestThreads.h.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "tests/platform/TestThreads.h"

namespace platform::test {

// Reads `process`'s standard output up to the first line end, within the bound.
inline QByteArray firstLine(QProcess& process) {
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(kBoundMs))
        output += process.readAllStandardOutput();
    return output.left(output.indexOf('\n')).trimmed();
}

inline void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kBoundMs))
        process.kill();
    process.waitForFinished(kBoundMs);
}

// A session bus of the test's own: dbus-daemon on a socket in a temporary
// folder. It starts no services on demand, so nothing of the machine's
// desktop answers on it.
class PrivateSessionBus {
public:
    PrivateSessionBus() : name_(QStringLiteral("private-test-bus-%1").arg(++instances_)) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        installed_ = !program.isEmpty();
        if (!installed_ || !folder_.isValid() || !writeConfig())
            return;
        daemon_.setProgram(program);
        daemon_.setArguments({QStringLiteral("--config-file=") + configPath(),
                              QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        daemon_.setStandardErrorFile(logPath());
        daemon_.start();
        if (!daemon_.waitForStarted(kBoundMs))
            return;
        address_ = QString::fromUtf8(firstLine(daemon_));
        if (!address_.isEmpty())
            QDBusConnection::connectToBus(address_, name_);
    }
    ~PrivateSessionBus() {
        QDBusConnection::disconnectFromBus(name_);
        stop(daemon_);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool installed() const { return installed_; }
    bool running() const { return connection().isConnected(); }
    const QString& address() const { return address_; }
    QDBusConnection connection() const { return QDBusConnection(name_); }
    // What the daemon said on its error output.
    QByteArray log() const {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Waits until nobody owns `service` on the bus; false past the bound.
    bool waitUntilUnowned(const QString& service) const {
        return platform::test::pollUntil(
            [&] { return !connection().interface()->isServiceRegistered(service).value(); });
    }

private:
    QString configPath() const { return folder_.filePath(QStringLiteral("bus.conf")); }
    QString logPath() const { return folder_.filePath(QStringLiteral("daemon.log")); }

    // The standard session bus's rules, listening in the temporary folder.
    bool writeConfig() const {
        QByteArray config = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=SOCKET</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
        config.replace("SOCKET", QFile::encodeName(folder_.filePath(QStringLiteral("bus"))));
        QFile file(configPath());
        return file.open(QIODevice::WriteOnly) && file.write(config) == config.size() &&
               file.flush();
    }

    static inline int instances_ = 0;
    QString name_;
    bool installed_ = false;
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

}  // namespace platform::test
