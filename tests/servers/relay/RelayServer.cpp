#include "tests/servers/relay/RelayServer.h"

namespace relayserver {

RelayServer::RelayServer() : listener_(new RelayListener(book_)) {
    thread_.setObjectName(QStringLiteral("relay server"));
    listener_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, listener_, &QObject::deleteLater);
    thread_.start();
}

RelayServer::~RelayServer() {
    runOnRelayThread([this] { listener_->closeAll(); });
    thread_.quit();
    thread_.wait();
}

template <typename Call>
void RelayServer::runOnRelayThread(Call call) const {
    if (QThread::currentThread() == &thread_)
        call();
    else
        QMetaObject::invokeMethod(listener_, call, Qt::BlockingQueuedConnection);
}

bool RelayServer::listen(quint16 port, const QHostAddress& address, QString* error) {
    bool listening = false;
    runOnRelayThread([&] { listening = listener_->listen(address, port, error); });
    return listening;
}

quint16 RelayServer::port() const {
    quint16 port = 0;
    runOnRelayThread([&] { port = listener_->port(); });
    return port;
}

void RelayServer::setWriteSplit(const WriteSplit& split, int session) {
    runOnRelayThread([&] { listener_->setWriteSplit(session, split); });
}

void RelayServer::setSilent(bool silent, int session) {
    runOnRelayThread([&] { listener_->setSilent(session, silent); });
}

void RelayServer::setDataCut(qint64 bytes, int session) {
    runOnRelayThread([&] { listener_->setDataCut(session, bytes); });
}

void RelayServer::setHttpPrefixExpected(bool expected) {
    runOnRelayThread([&] { listener_->setHttpPrefixExpected(expected); });
}

void RelayServer::setOkWithCount(bool withCount) {
    runOnRelayThread([&] { listener_->setOkWithCount(withCount); });
}

void RelayServer::setQuietMs(int ms) {
    runOnRelayThread([&] { listener_->setQuietMs(ms); });
}

void RelayServer::setAttachmentPieceSize(int bytes) {
    runOnRelayThread([&] { listener_->setPieceSize(bytes); });
}

void RelayServer::setNextRelayNumber(quint32 number) {
    runOnRelayThread([&] { listener_->setNextRelayNumber(number); });
}

void RelayServer::setClock(const platform::Clock* clock) {
    runOnRelayThread([&] { listener_->setClock(clock); });
}

void RelayServer::setWelcomeHook(WelcomeHook hook) {
    runOnRelayThread([&] { listener_->setWelcomeHook(std::move(hook)); });
}

void RelayServer::setKeptHook(KeptHook hook) {
    runOnRelayThread([&] { listener_->setKeptHook(std::move(hook)); });
}

void RelayServer::setRecordLimit(qint64 bytes) {
    book_.setRecordLimit(bytes);
}

bool RelayServer::send(int session, const QByteArray& bytes) {
    bool sent = false;
    runOnRelayThread([&] { sent = listener_->send(session, bytes); });
    return sent;
}

bool RelayServer::close(int session) {
    bool closing = false;
    runOnRelayThread([&] { closing = listener_->close(session); });
    return closing;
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
