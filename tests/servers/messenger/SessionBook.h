#pragma once
// What the tests may read of each session while the server runs: every byte
// the client sent, the user it logged in as, whether the login finished and
// whether the connection is still open. Sessions are numbered from 0 in the
// order they were accepted; a number is never reused.
// Thread-safe: the server thread writes, any thread reads and waits; one
// mutex guards every record.

#include <functional>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

namespace messengerserver {

struct SessionRecord {
    QByteArray received;
    QString userId;                 // set once the login answer is accepted
    qsizetype loginAnswerSize = 0;  // the bytes of the accepted login answer, first in received
    bool loggedIn = false;
    bool open = true;
    int heldChatPackets = 0;  // chat packets for the session that the server holds back
};

class SessionBook {
public:
    int add();
    void appendReceived(int session, const QByteArray& bytes);
    void setUser(int session, const QString& userId, qsizetype loginAnswerSize);
    void setLoggedIn(int session);
    void setClosed(int session);
    void setHeldChatPackets(int session, int count);

    int count() const;
    // An empty record for a number not yet given.
    SessionRecord record(int session) const;
    // The last session that logged in as the user and is still open; -1 if none.
    int sessionOfUser(const QString& userId) const;

    // Waits at most ms for the condition over all records; true when it holds.
    bool waitUntil(const std::function<bool(const QList<SessionRecord>&)>& condition, int ms) const;

private:
    mutable QMutex mutex_;
    mutable QWaitCondition changed_;
    QList<SessionRecord> records_;
};

}  // namespace messengerserver
