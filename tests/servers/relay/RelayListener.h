#pragma once
// The server side of the relay double: listens, makes a session of every
// connection, numbers the senders that say "hi" and joins each to the
// receiver that says "hello" with its number, keeps items in the book, and
// tells the hooks when a sender waits for its peer and when an item was kept
// for a user. Carries out the test's commands for the facade.
// Lives on the relay thread; no locks (the book has its own). The hooks are
// called on the relay thread.

#include <functional>
#include <optional>

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include "tests/servers/common/SessionTable.h"
#include "tests/servers/relay/RelayBook.h"
#include "tests/servers/relay/RelaySession.h"
#include "tests/servers/relay/RelaySettings.h"

namespace platform {
class Clock;
}

namespace relayserver {

using WelcomeHook = std::function<void(quint32 relayNumber, int session)>;
using KeptHook = std::function<void(const RelayItem& item)>;

class RelayListener : public QObject {
    Q_OBJECT
public:
    static constexpr int kAllSessions = serverdouble::kAllSessions;
    // Relay numbers stay below 2^31: clients read them as signed numbers.
    static constexpr quint32 kRelayNumberEnd = 0x80000000u;

    explicit RelayListener(RelayBook& book);

    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const;
    // Stops listening and drops every connection at once.
    void closeAll();

    RelayBook& book() { return book_; }
    QDateTime now() const;

    // Called by sessions.
    // Numbers the sender and lets it wait for its peer.
    quint32 welcome(RelaySession& sender);
    // The sender has been told its number: the welcome hook runs.
    void toldWelcome(quint32 relayNumber, RelaySession& sender);
    // False when no sender waits under that number.
    bool join(RelaySession& receiver, quint32 relayNumber);
    void keep(const RelayItem& item);

    // The test's commands; a session number that is not open is ignored.
    void setWriteSplit(int session, const WriteSplit& split);
    void setSilent(int session, bool silent);
    void setDataCut(int session, qint64 bytes);
    void setHttpPrefixExpected(bool expected);
    void setOkWithCount(bool withCount);
    void setQuietMs(int ms);
    void setPieceSize(int bytes);
    void setNextRelayNumber(quint32 number);
    void setClock(const platform::Clock* clock) { clock_ = clock; }
    void setWelcomeHook(WelcomeHook hook) { welcomeHook_ = std::move(hook); }
    void setKeptHook(KeptHook hook) { keptHook_ = std::move(hook); }
    bool send(int session, const QByteArray& bytes);
    bool close(int session);

private:
    RelaySession* startSession(QTcpSocket* socket, int index);
    void sessionEnding(const RelaySession& session);
    void change(int session, const SettingsEdit& edit);

    RelayBook& book_;
    QHash<quint32, QPointer<RelaySession>> waiting_;
    quint32 nextRelayNumber_ = 1;
    RelaySettings defaults_;
    std::optional<bool> httpPrefixExpected_;  // by the port when not set
    const platform::Clock* clock_ = nullptr;  // the platform's when not set
    WelcomeHook welcomeHook_;
    KeptHook keptHook_;
    serverdouble::SessionTable<RelaySession, RelayBook> sessions_;
};

}  // namespace relayserver
