#include "tests/servers/messenger/MessengerListener.h"

#include "platform/Cp949Codec.h"
#include "tests/servers/messenger/MessengerSession.h"
#include "tests/servers/messenger/SessionBook.h"
#include "tests/servers/messenger/WirePacket.h"

namespace messengerserver {

MessengerListener::MessengerListener(Organisation organisation, SessionBook& book)
    : organisation_(std::move(organisation)),
      book_(book),
      sessions_(
          *this, book,
          [this](QTcpSocket* socket, int index) { return startSession(socket, index); },
          [this](MessengerSession& session) { sessionEnding(session); }) {}

bool MessengerListener::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!sessions_.listen(address, port, error))
        return false;
    if (!httpPrefixExpected_)
        defaults_.httpPrefixExpected = sessions_.onWebPort();
    return true;
}

quint16 MessengerListener::port() const {
    return sessions_.port();
}

void MessengerListener::closeAll() {
    sessions_.closeAll();
}

MessengerSession* MessengerListener::startSession(QTcpSocket* socket, int index) {
    return new MessengerSession(socket, index, *this, defaults_);
}

void MessengerListener::sessionEnding(MessengerSession& session) {
    if (session.isLoggedIn() && presence_.sessionEnded(session.userId()))
        tellOthers(session, WirePacket::frame(QStringList{QStringLiteral("Icon"), session.userId(),
                                                          QStringLiteral("0")}));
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
    for (MessengerSession* other : sessions_.open()) {
        if (other != &sender && other->isLoggedIn())
            other->answer(packet);
    }
}

MessengerSession* MessengerListener::newestLoggedIn(const QString& userId) const {
    MessengerSession* newest = nullptr;
    for (MessengerSession* open : sessions_.open()) {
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
    if (session == kAllSessions)
        defaults_.split = split;
    sessions_.forSessions(session, [&split](MessengerSession& open) { open.setWriteSplit(split); });
}

void MessengerListener::setSilent(int session, bool silent) {
    if (session == kAllSessions)
        defaults_.silent = silent;
    sessions_.forSessions(session, [silent](MessengerSession& open) { open.setSilent(silent); });
}

void MessengerListener::setHttpPrefixExpected(bool expected) {
    httpPrefixExpected_ = expected;
    defaults_.httpPrefixExpected = expected;
    sessions_.forSessions(
        kAllSessions, [expected](MessengerSession& open) { open.setHttpPrefixExpected(expected); });
}

bool MessengerListener::send(int session, const QByteArray& bytes) {
    return sessions_.sendScripted(session, bytes);
}

bool MessengerListener::close(int session) {
    return sessions_.closeWhenWritten(session);
}

}  // namespace messengerserver
