#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QTimer>

#include "platform/LocalSocketSecurity.h"

namespace platform {
namespace {

// Connecting to a live local server is immediate; this only bounds a hung one.
constexpr int kProbeTimeoutMs = 1000;

bool isPlainName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,63}$"));
    return pattern.match(name).hasMatch();
}

bool someoneListens(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(kProbeTimeoutMs);
}

}  // namespace

SingleInstance::SingleInstance(QString folder) : folder_(std::move(folder)) {
    // An empty folder stays empty (and cannot be made private): not the root.
    if (!folder_.isEmpty() && !folder_.endsWith(u'/'))
        folder_ += u'/';
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::holdsName() const {
    return lock_ && lock_->isLocked();
}

bool SingleInstance::isDuplicated(const QString& name) {
    retry_.reset();
    server_.reset();
    lock_.reset();
    if (!isPlainName(name) || !ensurePrivateFolder(folder_))
        return true;
    serverPath_ = folder_ + name;
    lock_ = std::make_unique<QLockFile>(folder_ + name + QStringLiteral(".lock"));
    // Only a dead holder makes the lock stale, however long a program runs.
    lock_->setStaleLockTime(0);
    if (!someoneListens(serverPath_) && takeOver())
        return false;

    retry_ = std::make_unique<QTimer>();
    QObject::connect(retry_.get(), &QTimer::timeout, retry_.get(), [this] {
        if (takeOver())
            retry_->stop();
    });
    retry_->start(kTakeOverIntervalMs);
    return true;
}

bool SingleInstance::takeOver() {
    if (!lock_->tryLock(0))
        return false;
    // The socket file of a program that crashed is in the way; ours now.
    QLocalServer::removeServer(serverPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nothing is read from the server: it exists to be found. Connections
    // are closed as they come.
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
    });
    server->listen(serverPath_);
    return true;
}

}  // namespace platform
