#include "tests/servers/relay/RelayServer.h"

namespace relayserver {

RelayServer::RelayServer()
    : listener_(new RelayListener(book_)), thread_(QStringLiteral("relay server"), listener_) {}

RelayServer::~RelayServer() {
    thread_.run([this] { listener_->closeAll(); });
}

bool RelayServer::listen(quint16 port, const QHostAddress& address, QString* error) {
    return thread_.run([&] { return listener_->listen(address, port, error); });
}

quint16 RelayServer::port() const {
    return thread_.run([&] { return listener_->port(); });
}

void RelayServer::setWriteSplit(const WriteSplit& split, int session) {
    thread_.run([&] { listener_->setWriteSplit(session, split); });
}

void RelayServer::setSilent(bool silent, int session) {
    thread_.run([&] { listener_->setSilent(session, silent); });
}

void RelayServer::setDataCut(qint64 bytes, int session) {
    thread_.run([&] { listener_->setDataCut(session, bytes); });
}

void RelayServer::setHttpPrefixExpected(bool expected) {
    thread_.run([&] { listener_->setHttpPrefixExpected(expected); });
}

void RelayServer::setOkWithCount(bool withCount) {
    thread_.run([&] { listener_->setOkWithCount(withCount); });
}

void RelayServer::setQuietMs(int ms) {
    thread_.run([&] { listener_->setQuietMs(ms); });
}

void RelayServer::setAttachmentPieceSize(int bytes) {
    thread_.run([&] { listener_->setPieceSize(bytes); });
}

void RelayServer::setNextRelayNumber(quint32 number) {
    thread_.run([&] { listener_->setNextRelayNumber(number); });
}

void RelayServer::setClock(const platform::Clock* clock) {
    thread_.run([&] { listener_->setClock(clock); });
}

void RelayServer::setWelcomeHook(WelcomeHook hook) {
    thread_.run([&] { listener_->setWelcomeHook(std::move(hook)); });
}

void RelayServer::setKeptHook(KeptHook hook) {
    thread_.run([&] { listener_->setKeptHook(std::move(hook)); });
}

void RelayServer::setRecordLimit(qint64 bytes) {
    book_.setRecordLimit(bytes);
}

bool RelayServer::send(int session, const QByteArray& bytes) {
    return thread_.run([&] { return listener_->send(session, bytes); });
}

bool RelayServer::close(int session) {
    return thread_.run([&] { return listener_->close(session); });
}

int RelayServer::keepItem(const QString& recipient, const QString& extension,
                          const QByteArray& text, std::optional<QDateTime> due) {
    RelayItem item;
    item.recipient = recipient;
    item.extension = extension;
    item.text = text;
    item.announced = static_cast<quint64>(text.size());
    item.due = due;
    return book_.keep(item);
}

void RelayServer::keepAttachment(const QString& key, const QString& name, const QByteArray& bytes) {
    RelayAttachment attachment;
    attachment.key = key;
    attachment.name = name;
    attachment.bytes = bytes;
    book_.keepAttachment(attachment);
}

int RelayServer::sessionCount() const {
    return book_.count();
}

RelaySessionRecord RelayServer::record(int session) const {
    return book_.record(session);
}

RelayBookState RelayServer::snapshot() const {
    return book_.snapshot();
}

bool RelayServer::waitUntil(const std::function<bool(const RelayBookState&)>& condition,
                            int ms) const {
    return book_.waitUntil(condition, ms);
}

bool RelayServer::waitForSessions(int count, int ms) const {
    return waitUntil(
        [count](const RelayBookState& state) { return state.sessions.size() >= count; }, ms);
}

bool RelayServer::waitForReceivedCount(int session, qint64 count, int ms) const {
    return waitUntil(
        [session, count](const RelayBookState& state) {
            return session >= 0 && session < state.sessions.size() &&
                   state.sessions[session].receivedCount >= count;
        },
        ms);
}

bool RelayServer::waitForOpener(int session, int ms) const {
    return waitUntil(
        [session](const RelayBookState& state) {
            return session >= 0 && session < state.sessions.size() &&
                   state.sessions[session].openerTaken;
        },
        ms);
}

bool RelayServer::waitForClosed(int session, int ms) const {
    return waitUntil(
        [session](const RelayBookState& state) {
            return session >= 0 && session < state.sessions.size() && !state.sessions[session].open;
        },
        ms);
}

bool RelayServer::waitForWaitingItems(const QString& user, int count, int ms) const {
    return waitUntil(
        [&user, count](const RelayBookState& state) {
            return std::count_if(
                       state.waiting.cbegin(), state.waiting.cend(),
                       [&user](const RelayItem& item) { return item.recipient == user; }) >= count;
        },
        ms);
}

}  // namespace relayserver
