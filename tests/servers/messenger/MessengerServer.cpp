#include "tests/servers/messenger/MessengerServer.h"

#include "tests/servers/messenger/MessengerListener.h"
#include "tests/servers/messenger/WirePacket.h"

namespace messengerserver {

MessengerServer::MessengerServer(Organisation organisation)
    : listener_(new MessengerListener(std::move(organisation), book_)),
      thread_(QStringLiteral("messenger server"), listener_) {}

MessengerServer::~MessengerServer() {
    thread_.run([this] { listener_->closeAll(); });
}

bool MessengerServer::listen(quint16 port, const QHostAddress& address, QString* error) {
    return thread_.run([&] { return listener_->listen(address, port, error); });
}

quint16 MessengerServer::port() const {
    return thread_.run([&] { return listener_->port(); });
}

void MessengerServer::setWriteSplit(const WriteSplit& split, int session) {
    thread_.run([&] { listener_->setWriteSplit(session, split); });
}

void MessengerServer::setSilent(bool silent, int session) {
    thread_.run([&] { listener_->setSilent(session, silent); });
}

void MessengerServer::setHttpPrefixExpected(bool expected) {
    thread_.run([&] { listener_->setHttpPrefixExpected(expected); });
}

bool MessengerServer::send(int session, const QByteArray& bytes) {
    return thread_.run([&] { return listener_->send(session, bytes); });
}

bool MessengerServer::sendPacket(int session, const QStringList& fields) {
    return send(session, WirePacket::frame(fields));
}

bool MessengerServer::close(int session) {
    return thread_.run([&] { return listener_->close(session); });
}

bool MessengerServer::noticeStoredItem(const QString& userId, const QString& fromId,
                                       const QString& kind) {
    return thread_.run([&] { return listener_->noticeStoredItem(userId, fromId, kind); });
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
