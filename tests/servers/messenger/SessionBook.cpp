#include "tests/servers/messenger/SessionBook.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace messengerserver {

int SessionBook::add() {
    QMutexLocker lock(&mutex_);
    records_.append(SessionRecord{});
    changed_.wakeAll();
    return static_cast<int>(records_.size() - 1);
}

void SessionBook::appendReceived(int session, const QByteArray& bytes) {
    QMutexLocker lock(&mutex_);
    records_[session].received.append(bytes);
    changed_.wakeAll();
}

void SessionBook::setUser(int session, const QString& userId, qsizetype loginAnswerSize) {
    QMutexLocker lock(&mutex_);
    records_[session].userId = userId;
    records_[session].loginAnswerSize = loginAnswerSize;
    changed_.wakeAll();
}

void SessionBook::setLoggedIn(int session) {
    QMutexLocker lock(&mutex_);
    records_[session].loggedIn = true;
    changed_.wakeAll();
}

void SessionBook::setHeldChatPackets(int session, int count) {
    QMutexLocker lock(&mutex_);
    records_[session].heldChatPackets = count;
    changed_.wakeAll();
}

void SessionBook::setClosed(int session) {
    QMutexLocker lock(&mutex_);
    records_[session].open = false;
    changed_.wakeAll();
}

int SessionBook::count() const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(records_.size());
}

SessionRecord SessionBook::record(int session) const {
    QMutexLocker lock(&mutex_);
    return session >= 0 && session < records_.size() ? records_[session] : SessionRecord{};
}

int SessionBook::sessionOfUser(const QString& userId) const {
    QMutexLocker lock(&mutex_);
    for (qsizetype i = records_.size() - 1; i >= 0; --i) {
        if (records_[i].open && records_[i].loggedIn && records_[i].userId == userId)
            return static_cast<int>(i);
    }
    return -1;
}

bool SessionBook::waitUntil(const std::function<bool(const QList<SessionRecord>&)>& condition,
                            int ms) const {
    const QDeadlineTimer deadline(ms);
    QMutexLocker lock(&mutex_);
    while (!condition(records_)) {
        if (!changed_.wait(&mutex_, deadline))
            return condition(records_);
    }
    return true;
}

}  // namespace messengerserver
