#include "tests/servers/messenger/MessengerServer.h"

#include "tests/servers/messenger/MessengerListener.h"
#include "tests/servers/messenger/WirePacket.h"

namespace messengerserver {

MessengerServer::MessengerServer(Organisation organisation)
    : listener_(new MessengerListener(std::move(organisation), book_)) {
    thread_.setObjectName(QStringLiteral("messenger server"));
    listener_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, listener_, &QObject::deleteLater);
    thread_.start();
}

MessengerServer::~MessengerServer() {
    runOnServerThread([this] { listener_->closeAll(); });
    thread_.quit();
    thread_.wait();
}

template <typename Call>
void MessengerServer::runOnServerThread(Call call) const {
    if (QThread::currentThread() == &thread_)
        call();
    else
        QMetaObject::invokeMethod(listener_, call, Qt::BlockingQueuedConnection);
}

bool MessengerServer::listen(quint16 port, const QHostAddress& address, QString* error) {
    bool listening = false;
    runOnServerThread([&] { listening = listener_->listen(address, port, error); });
    return listening;
}

quint16 MessengerServer::port() const {
    quint16 port = 0;
    runOnServerThread([&] { port = listener_->port(); });
    return port;
}

void MessengerServer::setWriteSplit(const WriteSplit& split, int session) {
    runOnServerThread([&] { listener_->setWriteSplit(session, split); });
}

void MessengerServer::setSilent(bool silent, int session) {
    runOnServerThread([&] { listener_->setSilent(session, silent); });
}

void MessengerServer::setHttpPrefixExpected(bool expected) {
    runOnServerThread([&] { listener_->setHttpPrefixExpected(expected); });
}

bool MessengerServer::send(int session, const QByteArray& bytes) {
    bool sent = false;
    runOnServerThread([&] { sent = listener_->send(session, bytes); });
    return sent;
}

bool MessengerServer::sendPacket(int session, const QStringList& fields) {
    return send(session, WirePacket::frame(fields));
}

bool MessengerServer::close(int session) {
    bool closing = false;
    runOnServerThread([&] { closing = listener_->close(session); });
    return closing;
}

bool MessengerServer::noticeStoredItem(const QString& userId, const QString& fromId,
                                       const QString& kind) {
    bool told = false;
    runOnServerThread([&] { told = listener_->noticeStoredItem(userId, fromId, kind); });
    return told;
}

int MessengerServer::sessionCount() const {
    return book_.count();
}

QByteArray MessengerServer::received(int session) const {
    return book_.record(session).received;
}

QString MessengerServer::userOf(int session) const {
    return book_.record(session).userId;
}

bool MessengerServer::isLoggedIn(int session) const {
    return book_.record(session).loggedIn;
}

bool MessengerServer::isOpen(int session) const {
    return session >= 0 && session < book_.count() && book_.record(session).open;
}

int MessengerServer::sessionOfUser(const QString& userId) const {
    return book_.sessionOfUser(userId);
}

bool MessengerServer::waitForSessions(int count, int ms) const {
    return book_.waitUntil([count](const QList<SessionRecord>& all) { return all.size() >= count; },
                           ms);
}

bool MessengerServer::waitForReceived(int session, const QByteArray& bytes, int ms) const {
    return book_.waitUntil(
        [session, &bytes](const QList<SessionRecord>& all) {
            return session >= 0 && session < all.size() && all[session].received.contains(bytes);
        },
        ms);
}

bool MessengerServer::waitForReceivedCount(int session, qsizetype count, int ms) const {
    return book_.waitUntil(
        [session, count](const QList<SessionRecord>& all) {
            return session >= 0 && session < all.size() && all[session].received.size() >= count;
        },
        ms);
}

bool MessengerServer::waitForLoggedIn(const QString& userId, int ms) const {
    return book_.waitUntil(
        [&userId](const QList<SessionRecord>& all) {
            return std::any_of(all.cbegin(), all.cend(), [&userId](const SessionRecord& record) {
                return record.open && record.loggedIn && record.userId == userId;
            });
        },
        ms);
}

bool MessengerServer::waitForClosed(int session, int ms) const {
    return book_.waitUntil(
        [session](const QList<SessionRecord>& all) {
            return session >= 0 && session < all.size() && !all[session].open;
        },
        ms);
}

}  // namespace messengerserver
