#pragma once
// What the relay double knows and the tests may read while it runs: per
// connection the bytes each way, the opener and whether the HTTP request line
// came in front of it, the packets read after the opener, and the connection
// it was joined to; the items kept for users (waiting, and handed out), the
// pictures and the group-message attachments.
// Connections are numbered from 0 in accept order; a number is never reused.
// The bytes of a connection are recorded up to a limit (a transfer of a
// gigabyte through the relay must not be held in memory); the counts go on.
// Thread-safe: the relay thread writes, any thread reads and waits; one
// mutex guards all of it.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include "tests/servers/relay/RelayOpener.h"

namespace relayserver {

struct RelaySessionRecord {
    QByteArray received;  // as it came, the request line included
    qint64 receivedCount = 0;
    QByteArray sent;
    qint64 sentCount = 0;
    bool openerTaken = false;
    bool prefixSeen = false;
    QByteArray opener;  // without the request line and the form feed
    RelayOpener::Kind kind = RelayOpener::Kind::Unknown;
    // Closed for an unknown or malformed opener, a request line where none
    // belongs (or none where one does), an unknown relay number or a
    // packet out of turn.
    bool refused = false;
    QByteArrayList lines;  // packets read after the opener, request line included
    int partner = -1;      // the joined connection
    bool open = true;
};

// A note, file batch or read receipt kept for a user until "get".
struct RelayItem {
    int serial = 0;  // in the order kept
    QString recipient;
    QString extension;  // "rmb" note, "rfb" file batch, "rchk" receipt
    QByteArray text;    // the enciphered text as the sender sent it
    quint64 announced = 0;
    std::optional<QDateTime> due;  // a reserved item waits until then
    int fromSession = -1;          // -1: put there by a test
    QString name;                  // given when handed out
    int toSession = -1;
};

struct RelayPicture {
    QString user;
    bool upperP = false;  // "putP" rather than "putp"
    QByteArray bytes;
    int fromSession = -1;
};

struct RelayAttachment {
    QString key;
    QString name;
    QByteArray bytes;
    int fromSession = -1;  // -1: put there by a test
};

struct RelayBookState {
    QList<RelaySessionRecord> sessions;
    QList<RelayItem> waiting;
    QList<RelayItem> handedOut;
    QList<RelayPicture> pictures;
    QList<RelayAttachment> attachments;
};

class RelayBook {
public:
    static constexpr qint64 kDefaultRecordLimit = 64 * 1024 * 1024;

    int add();
    void setRecordLimit(qint64 bytes);
    void appendReceived(int session, const QByteArray& bytes);
    void appendSent(int session, const QByteArray& bytes);
    void setOpener(int session, bool prefixSeen, const QByteArray& opener, RelayOpener::Kind kind);
    void setRefused(int session);
    void appendLine(int session, const QByteArray& line);
    void setPartners(int first, int second);
    void setClosed(int session);

    // Keeps the item and gives it its serial, which it returns.
    int keep(RelayItem item);
    // Takes the oldest item for the user that is due at `now` and names it
    // "<user><serial>.<extension>"; it moves to the handed-out list at once.
    std::optional<RelayItem> handOut(const QString& user, const QDateTime& now, int toSession);
    void keepPicture(RelayPicture picture);
    // A second upload of the same key and name replaces the first.
    void keepAttachment(RelayAttachment attachment);
    std::optional<QByteArray> attachment(const QString& key, const QString& name) const;

    RelayBookState snapshot() const;
    int count() const;
    RelaySessionRecord record(int session) const;

    // Waits at most ms for the condition; true when it holds.
    bool waitUntil(const std::function<bool(const RelayBookState&)>& condition, int ms) const;

private:
    void append(QByteArray& record, qint64& count, const QByteArray& bytes);

    mutable QMutex mutex_;
    mutable QWaitCondition changed_;
    RelayBookState state_;
    qint64 recordLimit_ = kDefaultRecordLimit;
    int nextSerial_ = 1;
};

}  // namespace relayserver
