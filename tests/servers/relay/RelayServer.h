#pragma once
// A local relay server for tests, benchmarks and the demo, written from the
// relay's side of the transfer protocol (RelaySession says what it answers).
// It runs on a thread of its own, so a test may block in its waits while the
// client under test talks to it.
//
// Connections are numbered from 0 in the order the relay accepted them. A
// test can read every byte each way, the openers and what was kept; it can
// put items and attachments in place, cut the relay's writes, stop the data
// of a hand-out after some bytes, make the relay go silent, and hook in to
// hear when a sender waits for its peer (to have the peer told through the
// messenger double) and when an item was kept for a user. Commands are in
// effect when they return.
//
// The process needs a QCoreApplication (or a kin), as the relay thread runs
// an event loop.
// Thread-safe: any thread but the relay's own calls it. The book's mutex
// guards what the waits and reads see; everything else belongs to the relay
// thread. The hooks run on the relay thread and must not wait for it.

#include <QByteArray>
#include <QHostAddress>

#include "tests/servers/common/ServerThread.h"
#include "tests/servers/relay/RelayBook.h"
#include "tests/servers/relay/RelayListener.h"

namespace relayserver {

class RelayServer {
public:
    static constexpr int kAllSessions = RelayListener::kAllSessions;

    RelayServer();
    // Drops every connection and ends the relay thread.
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Port 0 picks a free port; see port().
    bool listen(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost,
                QString* error = nullptr);
    quint16 port() const;

    void setWriteSplit(const WriteSplit& split, int session = kAllSessions);
    void setSilent(bool silent, int session = kAllSessions);
    // The relay sends at most this many bytes of a hand-out's data and then
    // closes; negative for no cut.
    void setDataCut(qint64 bytes, int session = kAllSessions);
    // Whether openers must carry the HTTP request line; by default exactly
    // when the relay listens on port 80 or 8080.
    void setHttpPrefixExpected(bool expected);
    void setOkWithCount(bool withCount);
    void setQuietMs(int ms);
    void setAttachmentPieceSize(int bytes);
    void setNextRelayNumber(quint32 number);
    // The clock that says when reserved items are due; nullptr for the
    // platform's clock. The caller keeps it alive while it is set.
    void setClock(const platform::Clock* clock);
    void setWelcomeHook(WelcomeHook hook);
    void setKeptHook(KeptHook hook);
    // Bytes the relay keeps before it only counts; applies to later bytes.
    void setRecordLimit(qint64 bytes);

    // These return false when the session is not open.
    bool send(int session, const QByteArray& bytes);
    bool close(int session);

    // An item kept as if a sender had left it; returns its serial.
    int keepItem(const QString& recipient, const QString& extension, const QByteArray& text,
                 std::optional<QDateTime> due = std::nullopt);
    void keepAttachment(const QString& key, const QString& name, const QByteArray& bytes);

    int sessionCount() const;
    RelaySessionRecord record(int session) const;
    RelayBookState snapshot() const;

    // Bounded waits: true when the condition holds within ms.
    bool waitUntil(const std::function<bool(const RelayBookState&)>& condition, int ms) const;
    bool waitForSessions(int count, int ms) const;
    // The session has received at least count bytes and has acted on them.
    bool waitForReceivedCount(int session, qint64 count, int ms) const;
    bool waitForOpener(int session, int ms) const;
    bool waitForClosed(int session, int ms) const;
    bool waitForWaitingItems(const QString& user, int count, int ms) const;

private:
    RelayBook book_;
    RelayListener* listener_;  // deleted by the relay thread as it ends
    serverdouble::ServerThread thread_;
};

}  // namespace relayserver
