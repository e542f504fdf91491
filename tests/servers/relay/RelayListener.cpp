#include "tests/servers/relay/RelayListener.h"

#include "platform/Clock.h"
#include "tests/servers/relay/RelaySession.h"

namespace relayserver {

RelayListener::RelayListener(RelayBook& book)
    : book_(book),
      sessions_(
          *this, book,
          [this](QTcpSocket* socket, int index) { return startSession(socket, index); },
          [this](const RelaySession& session) { sessionEnding(session); }) {}

bool RelayListener::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!sessions_.listen(address, port, error))
        return false;
    if (!httpPrefixExpected_)
        defaults_.httpPrefixExpected = sessions_.onWebPort();
    return true;
}

quint16 RelayListener::port() const {
    return sessions_.port();
}

void RelayListener::closeAll() {
    waiting_.clear();
    sessions_.closeAll();
}

QDateTime RelayListener::now() const {
    return clock_ ? clock_->now() : platform::clock().now();
}

RelaySession* RelayListener::startSession(QTcpSocket* socket, int index) {
    return new RelaySession(socket, index, *this, defaults_);
}

void RelayListener::sessionEnding(const RelaySession& session) {
    for (auto waiting = waiting_.begin(); waiting != waiting_.end();) {
        if (waiting.value() == &session || waiting.value().isNull())
            waiting = waiting_.erase(waiting);
        else
            ++waiting;
    }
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
    if (session == kAllSessions)
        edit(defaults_);
    sessions_.forSessions(session, [&edit](RelaySession& open) { open.changeSettings(edit); });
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
    return sessions_.sendScripted(session, bytes);
}

bool RelayListener::close(int session) {
    return sessions_.closeWhenWritten(session);
}

}  // namespace relayserver
