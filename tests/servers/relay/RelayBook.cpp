#include "tests/servers/relay/RelayBook.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace relayserver {

int RelayBook::add() {
    QMutexLocker lock(&mutex_);
    state_.sessions.append(RelaySessionRecord{});
    changed_.wakeAll();
    return static_cast<int>(state_.sessions.size() - 1);
}

void RelayBook::setRecordLimit(qint64 bytes) {
    QMutexLocker lock(&mutex_);
    recordLimit_ = bytes;
}

void RelayBook::append(QByteArray& record, qint64& count, const QByteArray& bytes) {
    count += bytes.size();
    const qint64 room = recordLimit_ - record.size();
    if (room > 0)
        record.append(bytes.left(room));
    changed_.wakeAll();
}

void RelayBook::appendReceived(int session, const QByteArray& bytes) {
    QMutexLocker lock(&mutex_);
    RelaySessionRecord& record = state_.sessions[session];
    append(record.received, record.receivedCount, bytes);
}

void RelayBook::appendSent(int session, const QByteArray& bytes) {
    QMutexLocker lock(&mutex_);
    RelaySessionRecord& record = state_.sessions[session];
    append(record.sent, record.sentCount, bytes);
}

void RelayBook::setOpener(int session, bool prefixSeen, const QByteArray& opener,
                          RelayOpener::Kind kind) {
    QMutexLocker lock(&mutex_);
    RelaySessionRecord& record = state_.sessions[session];
    record.openerTaken = true;
    record.prefixSeen = prefixSeen;
    record.opener = opener;
    record.kind = kind;
    changed_.wakeAll();
}

void RelayBook::setRefused(int session) {
    QMutexLocker lock(&mutex_);
    state_.sessions[session].refused = true;
    changed_.wakeAll();
}

void RelayBook::appendLine(int session, const QByteArray& line) {
    QMutexLocker lock(&mutex_);
    state_.sessions[session].lines.append(line);
    changed_.wakeAll();
}

void RelayBook::setPartners(int first, int second) {
    QMutexLocker lock(&mutex_);
    state_.sessions[first].partner = second;
    state_.sessions[second].partner = first;
    changed_.wakeAll();
}

void RelayBook::setClosed(int session) {
    QMutexLocker lock(&mutex_);
    state_.sessions[session].open = false;
    changed_.wakeAll();
}

int RelayBook::keep(RelayItem item) {
    QMutexLocker lock(&mutex_);
    item.serial = nextSerial_++;
    state_.waiting.append(item);
    changed_.wakeAll();
    return item.serial;
}

std::optional<RelayItem> RelayBook::handOut(const QString& user, const QDateTime& now,
                                            int toSession) {
    QMutexLocker lock(&mutex_);
    for (qsizetype i = 0; i < state_.waiting.size(); ++i) {
        RelayItem item = state_.waiting[i];
        if (item.recipient != user || (item.due && *item.due > now))
            continue;
        state_.waiting.removeAt(i);
        item.name = QStringLiteral("%1%2.%3").arg(user).arg(item.serial).arg(item.extension);
        item.toSession = toSession;
        state_.handedOut.append(item);
        changed_.wakeAll();
        return item;
    }
    return std::nullopt;
}

void RelayBook::keepPicture(RelayPicture picture) {
    QMutexLocker lock(&mutex_);
    state_.pictures.append(std::move(picture));
    changed_.wakeAll();
}

void RelayBook::keepAttachment(RelayAttachment attachment) {
    QMutexLocker lock(&mutex_);
    for (RelayAttachment& kept : state_.attachments) {
        if (kept.key == attachment.key && kept.name == attachment.name) {
            kept = std::move(attachment);
            changed_.wakeAll();
            return;
        }
    }
    state_.attachments.append(std::move(attachment));
    changed_.wakeAll();
}

std::optional<QByteArray> RelayBook::attachment(const QString& key, const QString& name) const {
    QMutexLocker lock(&mutex_);
    for (const RelayAttachment& kept : state_.attachments) {
        if (kept.key == key && kept.name == name)
            return kept.bytes;
    }
    return std::nullopt;
}

RelayBookState RelayBook::snapshot() const {
    QMutexLocker lock(&mutex_);
    return state_;
}

int RelayBook::count() const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(state_.sessions.size());
}

RelaySessionRecord RelayBook::record(int session) const {
    QMutexLocker lock(&mutex_);
    return session >= 0 && session < state_.sessions.size() ? state_.sessions[session]
                                                            : RelaySessionRecord{};
}

bool RelayBook::waitUntil(const std::function<bool(const RelayBookState&)>& condition,
                          int ms) const {
    const QDeadlineTimer deadline(ms);
    QMutexLocker lock(&mutex_);
    while (!condition(state_)) {
        if (!changed_.wait(&mutex_, deadline))
            return condition(state_);
    }
    return true;
}

}  // namespace relayserver
