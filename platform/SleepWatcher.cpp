#include "platform/SleepWatcher.h"

#include <atomic>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtGlobal>

namespace platform {
namespace {

QString nextConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("tessaly-sleep-watcher-%1").arg(++count);
}

QDBusConnection connectionFor(const QString& busAddress, const QString& name) {
    if (busAddress.isEmpty())
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(busAddress, name);
}

}  // namespace

SleepWatcher::SleepWatcher(Callback callback, const QString& busAddress, QObject* parent)
    : QObject(parent), callback_(std::move(callback)) {
    ownConnection_ = !busAddress.isEmpty();
    if (ownConnection_)
        connectionName_ = nextConnectionName();
    QDBusConnection bus = connectionFor(busAddress, connectionName_);
    if (!bus.isConnected()) {
        qInfo("sleep watcher: no system bus (%s); suspend and resume are not followed",
              qPrintable(bus.lastError().message()));
        return;
    }
    const QString service = QString::fromLatin1(kService);
    QDBusConnectionInterface* names = bus.interface();
    if (names && !names->isServiceRegistered(service).value())
        qInfo("sleep watcher: %s is not on the bus; suspend and resume are followed once it is",
              kService);
    watching_ = bus.connect(service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                            QString::fromLatin1(kSignal), QStringLiteral("b"), this,
                            SLOT(onPrepareForSleep(bool)));
    if (!watching_)
        qInfo("sleep watcher: cannot listen to %s (%s)", kSignal,
              qPrintable(bus.lastError().message()));
}

SleepWatcher::~SleepWatcher() {
    if (ownConnection_)
        QDBusConnection::disconnectFromBus(connectionName_);
}

void SleepWatcher::onPrepareForSleep(bool suspending) {
    if (callback_)
        callback_(suspending ? Change::Suspending : Change::Resumed);
}

}  // namespace platform
