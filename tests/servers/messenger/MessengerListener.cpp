#include "tests/servers/messenger/MessengerListener.h"

#include <QTcpServer>
#include <QTcpSocket>

#include "platform/Cp949Codec.h"
#include "tests/servers/messenger/MessengerSession.h"
#include "tests/servers/messenger/SessionBook.h"
#include "tests/servers/messenger/WirePacket.h"

namespace messengerserver {

MessengerListener::MessengerListener(Organisation organisation, SessionBook& book)
    : server_(new QTcpServer(this)), organisation_(std::move(organisation)), book_(book) {
    connect(server_, &QTcpServer::newConnection, this, &MessengerListener::acceptConnections);
}

bool MessengerListener::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!server_->listen(address, port)) {
        if (error)
            *error = server_->errorString();
        return false;
    }
    if (!httpPrefixExpected_)
        defaults_.httpPrefixExpected = server_->serverPort() == 80 || server_->serverPort() == 8080;
    return true;
}

quint16 MessengerListener::port() const {
    return server_->serverPort();
}

void MessengerListener::closeAll() {
    server_->close();
    const QList<MessengerSession*> open = sessions_.values();
    sessions_.clear();
    for (MessengerSession* session : open) {
        book_.setClosed(session->index());
        delete session;
    }
}

void MessengerListener::acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const int index = book_.add();
        auto* session = new MessengerSession(socket, index, *this, defaults_);
        session->setParent(this);
        sessions_.insert(index, session);
        connect(session, &MessengerSession::ended, this, &MessengerListener::sessionEnded);
    }
}

void MessengerListener::sessionEnded(MessengerSession* session) {
    if (!sessions_.remove(session->index()))
        return;
    if (session->isLoggedIn() && presence_.sessionEnded(session->userId()))
        tellOthers(*session, WirePacket::frame(QStringList{
                                 QStringLiteral("Icon"), session->userId(), QStringLiteral("0")}));
    book_.setClosed(session->index());
    session->deleteLater();
}

void MessengerListener::sessionLoggedIn(MessengerSession& session) {
    presence_.sessionStarted(session.userId(), session.address());
    book_.setLoggedIn(session.index());
    tellOthers(session, WirePacket::frame(QStringList{QStringLiteral("Connect"), session.userId(),
                                                      session.address()}));
}

void MessengerListener::presenceChanged(MessengerSession& session, const QByteArray& state) {
    presence_.setPresence(session.userId(), state.toInt());
    tellOthers(session, WirePacket::frame(QByteArrayList{
                            "Icon", platform::Cp949Codec::encode(session.userId()), state}));
}

void MessengerListener::tellOthers(const MessengerSession& sender, const QByteArray& packet) {
    for (MessengerSession* other : std::as_const(sessions_)) {
        if (other != &sender && other->isLoggedIn())
            other->answer(packet);
    }
}

MessengerSession* MessengerListener::newestLoggedIn(const QString& userId) const {
    MessengerSession* newest = nullptr;
    for (MessengerSession* open : std::as_const(sessions_)) {
        if (open->isLoggedIn() && open->userId() == userId &&
            (!newest || open->index() > newest->index()))
            newest = open;
    }
    return newest;
}

void MessengerListener::passOn(const MessengerSession& sender, QByteArrayList packet) {
    const qsizetype peerField = packet[0] == "RCTN" ? 2 : 1;
    MessengerSession* peer = newestLoggedIn(platform::Cp949Codec::decode(packet[peerField]));
    if (!peer)
        return;
    packet[1] = platform::Cp949Codec::encode(sender.userId());
    peer->answer(WirePacket::frame(packet));
}

bool MessengerListener::noticeStoredItem(const QString& userId, const QString& fromId,
                                         const QString& kind) {
    MessengerSession* peer = newestLoggedIn(userId);
    if (!peer)
        return false;
    peer->sendScripted(
        WirePacket::frame(QStringList{QStringLiteral("RCTN"), fromId, userId, kind}));
    return true;
}

void MessengerListener::setWriteSplit(int session, const WriteSplit& split) {
    if (session == kAllSessions) {
        defaults_.split = split;
        for (MessengerSession* open : std::as_const(sessions_))
            open->setWriteSplit(split);
    } else if (MessengerSession* open = sessions_.value(session)) {
        open->setWriteSplit(split);
    }
}

void MessengerListener::setSilent(int session, bool silent) {
    if (session == kAllSessions) {
        defaults_.silent = silent;
        for (MessengerSession* open : std::as_const(sessions_))
            open->setSilent(silent);
    } else if (MessengerSession* open = sessions_.value(session)) {
        open->setSilent(silent);
    }
}

void MessengerListener::setHttpPrefixExpected(bool expected) {
    httpPrefixExpected_ = expected;
    defaults_.httpPrefixExpected = expected;
    for (MessengerSession* open : std::as_const(sessions_))
        open->setHttpPrefixExpected(expected);
}

bool MessengerListener::send(int session, const QByteArray& bytes) {
    MessengerSession* open = sessions_.value(session);
    if (!open)
        return false;
    open->sendScripted(bytes);
    return true;
}

bool MessengerListener::close(int session) {
    MessengerSession* open = sessions_.value(session);
    if (!open)
        return false;
    open->closeWhenWritten();
    return true;
}

}  // namespace messengerserver
