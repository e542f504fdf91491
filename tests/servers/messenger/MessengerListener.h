#pragma once
// The server side of the messenger server double: listens, makes a session of
// every connection, holds the organisation and the live presence, and passes
// news between sessions: "Connect" to the others when a user has logged in,
// "Icon" to the others when a user changes presence, "Icon" 0 when a user's
// last session ends; "RequestConnect" and "RCTN" to the user they name. Carries out the test's
// commands for the facade. Lives on the server thread; no locks (the session book has its own).

#include <optional>

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QObject>

#include "tests/servers/common/SessionTable.h"
#include "tests/servers/messenger/MessengerSession.h"
#include "tests/servers/messenger/Organisation.h"
#include "tests/servers/messenger/PresenceBoard.h"
#include "tests/servers/messenger/SessionBook.h"
#include "tests/servers/messenger/SessionSettings.h"

namespace messengerserver {

class MessengerListener : public QObject {
    Q_OBJECT
public:
    static constexpr int kAllSessions = serverdouble::kAllSessions;

    MessengerListener(Organisation organisation, SessionBook& book);

    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const;
    // Stops listening and drops every connection at once.
    void closeAll();

    const Organisation& organisation() const { return organisation_; }
    const PresenceBoard& presence() const { return presence_; }
    SessionBook& book() { return book_; }

    // Called by sessions.
    void sessionLoggedIn(MessengerSession& session);
    void presenceChanged(MessengerSession& session, const QByteArray& state);
    // "RequestConnect" <peer> <n> [<window>] and "RCTN" <sender> <recipient>
    // <kind> go to the newest logged-in session of the user they name, with
    // the asking user's id in field 1 (in place of the peer's for
    // "RequestConnect"), so the peer reads who asks.
    void passOn(const MessengerSession& sender, QByteArrayList packet);

    // The test's commands; a session number that is not open is refused.
    void setWriteSplit(int session, const WriteSplit& split);
    void setSilent(int session, bool silent);
    void setHttpPrefixExpected(bool expected);
    bool send(int session, const QByteArray& bytes);
    bool close(int session);
    // "RCTN" <from> <user> <kind> to the user's newest logged-in session;
    // false when the user is not logged in.
    bool noticeStoredItem(const QString& userId, const QString& fromId, const QString& kind);

private:
    MessengerSession* startSession(QTcpSocket* socket, int index);
    void sessionEnding(MessengerSession& session);
    void tellOthers(const MessengerSession& sender, const QByteArray& packet);
    MessengerSession* newestLoggedIn(const QString& userId) const;

    Organisation organisation_;
    PresenceBoard presence_;
    SessionBook& book_;
    SessionSettings defaults_;
    std::optional<bool> httpPrefixExpected_;  // by the port when not set
    serverdouble::SessionTable<MessengerSession, SessionBook> sessions_;
};

}  // namespace messengerserver
