#include "tests/servers/relay/RelayListener.h"

#include <QTcpServer>
#include <QTcpSocket>

#include "platform/Clock.h"
#include "tests/servers/relay/RelaySession.h"

namespace relayserver {

RelayListener::RelayListener(RelayBook& book) : server_(new QTcpServer(this)), book_(book) {
    connect(server_, &QTcpServer::newConnection, this, &RelayListener::acceptConnections);
}

bool RelayListener::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!server_->listen(address, port)) {
        if (error)
            *error = server_->errorString();
        return false;
    }
    if (!httpPrefixExpected_)
        defaults_.httpPrefixExpected = server_->serverPort() == 80 || server_->serverPort() == 8080;
    return true;
}

quint16 RelayListener::port() const {
    return server_->serverPort();
}

void RelayListener::closeAll() {
    server_->close();
    const QList<RelaySession*> open = sessions_.values();
    sessions_.clear();
    waiting_.clear();
    for (RelaySession* session : open) {
        book_.setClosed(session->index());
        delete session;
    }
}

QDateTime RelayListener::now() const {
    return clock_ ? clock_->now() : platform::clock().now();
}

void RelayListener::acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const int index = book_.add();
        auto* session = new RelaySession(socket, index, *this, defaults_);
        session->setParent(this);
        sessions_.insert(index, session);
        connect(session, &RelaySession::ended, this, &RelayListener::sessionEnded);
    }
}

void RelayListener::sessionEnded(RelaySession* session) {
    if (!sessions_.remove(session->index()))
        return;
    for (auto waiting = waiting_.begin(); waiting != waiting_.end();) {
        if (waiting.value() == session || waiting.value().isNull())
            waiting = waiting_.erase(waiting);
        else
            ++waiting;
    }
    book_.setClosed(session->index());
    session->deleteLater();
}

quint32 RelayListener::welcome(RelaySession& sender) {
    const quint32 number = nextRelayNumber_;
    nextRelayNumber_ = number + 1 < kRelayNumberEnd ? number + 1 : 1;
    waiting_.insert(number, &sender);
    return number;
}

void RelayListener::toldWelcome(quint32 relayNumber, RelaySession& sender) {
    if (welcomeHook_)
        welcomeHook_(relayNumber, sender.index());
}

bool RelayListener::join(RelaySession& receiver, quint32 relayNumber) {
    const QPointer<RelaySession> sender = waiting_.take(relayNumber);
    if (!sender || sender == &receiver)
        return false;
    book_.setPartners(sender->index(), receiver.index());
    sender->joinAsSender(receiver);
    receiver.joinAsReceiver(*sender);
    return true;
}

void RelayListener::keep(const RelayItem& item) {
    RelayItem kept = item;
    kept.serial = book_.keep(item);
    if (keptHook_)
        keptHook_(kept);
}

void RelayListener::change(int session, const SettingsEdit& edit) {
    if (session == kAllSessions) {
        edit(defaults_);
        for (RelaySession* open : std::as_const(sessions_))
            open->changeSettings(edit);
    } else if (RelaySession* open = sessions_.value(session)) {
        open->changeSettings(edit);
    }
}

void RelayListener::setWriteSplit(int session, const WriteSplit& split) {
    change(session, [&split](RelaySettings& settings) { settings.split = split; });
}

void RelayListener::setSilent(int session, bool silent) {
    change(session, [silent](RelaySettings& settings) { settings.silent = silent; });
}

void RelayListener::setDataCut(int session, qint64 bytes) {
    change(session, [bytes](RelaySettings& settings) { settings.dataCut = bytes; });
}

void RelayListener::setHttpPrefixExpected(bool expected) {
    httpPrefixExpected_ = expected;
    change(kAllSessions,
           [expected](RelaySettings& settings) { settings.httpPrefixExpected = expected; });
}

void RelayListener::setOkWithCount(bool withCount) {
    change(kAllSessions,
           [withCount](RelaySettings& settings) { settings.okWithCount = withCount; });
}

void RelayListener::setQuietMs(int ms) {
    change(kAllSessions, [ms](RelaySettings& settings) { settings.quietMs = ms; });
}

void RelayListener::setPieceSize(int bytes) {
    change(kAllSessions, [bytes](RelaySettings& settings) { settings.pieceSize = bytes; });
}

void RelayListener::setNextRelayNumber(quint32 number) {
    nextRelayNumber_ = number;
}

bool RelayListener::send(int session, const QByteArray& bytes) {
    RelaySession* open = sessions_.value(session);
    if (!open)
        return false;
    open->sendScripted(bytes);
    return true;
}

bool RelayListener::close(int session) {
    RelaySession* open = sessions_.value(session);
    if (!open)
        return false;
    open->closeWhenWritten();
    return true;
}

}  // namespace relayserver
