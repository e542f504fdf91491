#pragma once
// The server side of the messenger server double: listens, makes a session of
// every connection, holds the organisation and the live presence, and passes
// news between sessions: "Connect" to the others when a user has logged in,
// "Icon" to the others when a user changes presence, a group message to the
// users it names, "Icon" 0 when a user's
// last session ends, "NickName" to the others when a user changes it; the
// chat, call and transfer packets to the user they name (PassOn.h). Applies
// a user's buddy edits to the user's my folders, and announces the test's
// directory changes with "SYSTEM" notices. Plays users without a
// connection (PlayedUsers.h): what is passed on to them goes to them, and
// what they send goes out as a client's packets would. Holds chat packets
// back for a session when a test asks. Carries out the test's commands for
// the facade. Lives on the server thread; no locks (the session book has
// its own).

#include <optional>

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QObject>

#include "tests/servers/common/SessionTable.h"
#include "tests/servers/messenger/ChatCipher.h"
#include "tests/servers/messenger/MessengerSession.h"
#include "tests/servers/messenger/Organisation.h"
#include "tests/servers/messenger/PassOn.h"
#include "tests/servers/messenger/PlayedUsers.h"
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
    void nicknameChanged(MessengerSession& session, const QByteArray& nickname);
    // A packet of the pass-on table goes to the newest logged-in session of
    // the user it names, with the sender's id in the field the table gives.
    void passOn(const MessengerSession& sender, const PassOnRule& rule, QByteArrayList packet);
    // "GMSG" with-sub-departments without users record: "SYSTEM" "GMSG"
    // record to the newest logged-in session of every user it names
    // (GroupMessageAudience.h); those without a session get nothing.
    void fanOutGroupMessage(const MessengerSession& sender, const QByteArrayList& packet);
    // "UserAdd", "UserDel", "UserMove", "GroupAdd", "GroupMod", "GroupDel"
    // change the sender's my folders; nothing is answered.
    void applyBuddyEdit(const MessengerSession& sender, const QByteArrayList& packet);

    // The test's commands; a session number that is not open is refused.
    void setWriteSplit(int session, const WriteSplit& split);
    void setSilent(int session, bool silent);
    void setHttpPrefixExpected(bool expected);
    void setSearchEndWithheld(int session, bool withheld);
    bool sendWithheldSearchEnd(int session);
    void setMyFolderEndWithheld(int session, bool withheld);
    bool setConfigValue(const QString& key, const QString& value, QString* error) {
        return organisation_.setConfigValue(key, value, error);
    }
    void removeConfigValue(const QString& key) { organisation_.removeConfigValue(key); }
    bool send(int session, const QByteArray& bytes);
    bool close(int session);
    // "RCTN" <from> <user> <kind> to the user's newest logged-in session;
    // false when the user is not logged in.
    bool noticeStoredItem(const QString& userId, const QString& fromId, const QString& kind);
    void setDualLoginKicks(bool kicks) { dualLoginKicks_ = kicks; }
    // Changes of one user, told to every logged-in session (but the user's
    // own for presence); false for an unknown user or a value out of range.
    bool pushPresence(const QString& userId, int presence);
    bool pushPhoneStatus(const QString& userId, int phoneState);
    bool pushNickName(const QString& userId, const QString& nickname);
    // Directory changes, each announced to every logged-in session:
    // "SYSTEM" "Add" id parent address state name sort, "SYSTEM" "Mod" id
    // parent name sort, "SYSTEM" "Del" id.
    bool addDepartment(const OrganisationDepartment& department, QString* error);
    bool addUser(const OrganisationUser& user, QString* error);
    bool modifyEntry(const QString& id, const QString& parentId, const QString& name,
                     const QString& sortOrder, QString* error);
    bool removeEntry(const QString& id);

    // A pretend session for a user of the organisation, logged in from
    // the address given: "Connect" to the logged-in sessions, online in
    // later rows. False (and why) for an unknown or already played user.
    bool playUser(const QString& userId, const QString& address, QString* error);
    PlayedUsers& played() { return played_; }
    bool setCipherKey(const QString& hex);
    // The next "Whisper" for the session whose deciphered header begins
    // with the prefix waits until released; one rule per call.
    void holdNextChatPacket(int session, const QString& headerPrefix);
    // Sends what waits for the session, oldest first; how many.
    int releaseHeldChatPackets(int session);

private:
    MessengerSession* startSession(QTcpSocket* socket, int index);
    void sessionEnding(MessengerSession& session);
    void tellOthers(const MessengerSession& sender, const QByteArray& packet);
    void tellEveryone(const QByteArray& packet);
    void announceAdded(const QStringList& row);
    MessengerSession* newestLoggedIn(const QString& userId) const;
    // A packet with the recipient in field 1 to a played user or the
    // recipient's newest logged-in session, with the sender's id there.
    void deliver(const QString& senderId, QByteArrayList packet);
    void deliverToSession(MessengerSession& peer, const QByteArrayList& packet);
    bool holdsBack(int session, const QByteArrayList& packet);

    Organisation organisation_;
    PresenceBoard presence_;
    SessionBook& book_;
    SessionSettings defaults_;
    std::optional<bool> httpPrefixExpected_;  // by the port when not set
    bool dualLoginKicks_ = false;
    serverdouble::SessionTable<MessengerSession, SessionBook> sessions_;
    ChatCipher cipher_;
    PlayedUsers played_;
    QHash<int, QStringList> holdRules_;       // header prefixes, by session
    QHash<int, QByteArrayList> heldPackets_;  // framed, oldest first, by session
};

}  // namespace messengerserver
