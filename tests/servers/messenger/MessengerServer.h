#pragma once
// A local messenger server for tests, benchmarks and the demo, written from
// the server's side of the protocol. It runs on a thread of its own, so a
// test may block in its waits while the client under test talks to it.
//
// Sessions are numbered from 0 in the order the server accepted them. A test
// can send any bytes or packets on a session, cut the server's writes at any
// byte, close a connection, make the server go silent, and read every byte a
// client sent. Commands are in effect when they return. A session acts on
// what it received before it is seen here, so bytes that a test sends after
// a wait for received bytes follow every answer to them.
//
// The process needs a QCoreApplication (or a kin), as the server thread
// runs an event loop.
// Thread-safe: any thread but the server's own calls it. The session book's
// mutex guards what the waits and reads see; everything else belongs to the
// server thread.

#include <memory>

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>

#include "tests/servers/common/ServerThread.h"
#include "tests/servers/messenger/Organisation.h"
#include "tests/servers/messenger/PlayedUsers.h"
#include "tests/servers/messenger/SessionBook.h"
#include "tests/servers/messenger/WriteSplit.h"

namespace messengerserver {

class MessengerListener;

class MessengerServer {
public:
    // For the commands that can touch every session: the open ones and
    // every later one.
    static constexpr int kAllSessions = -1;

    explicit MessengerServer(Organisation organisation);
    // Drops every connection and ends the server thread.
    ~MessengerServer();
    MessengerServer(const MessengerServer&) = delete;
    MessengerServer& operator=(const MessengerServer&) = delete;

    // Port 0 picks a free port; see port().
    bool listen(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost,
                QString* error = nullptr);
    quint16 port() const;

    void setWriteSplit(const WriteSplit& split, int session = kAllSessions);
    // Silent: receives and records, answers nothing and relays nothing.
    void setSilent(bool silent, int session = kAllSessions);
    // Whether login answers must carry the HTTP request line in front; by
    // default they must exactly when the server listens on port 80 or 8080.
    void setHttpPrefixExpected(bool expected);
    // Withheld: "USEARCH" gets its rows but not its "OrganizationSearchEnd",
    // which the session keeps until sendSearchEnd sends it (oldest first).
    // A search answered meanwhile keeps its end too. false when the session
    // is not open or no end waits.
    void setSearchEndWithheld(bool withheld, int session = kAllSessions);
    bool sendSearchEnd(int session);
    // Withheld: "MyFolderRequest" gets its rows but never its "MyFolderEnd",
    // so the client's download waits for an end that does not come.
    void setMyFolderEndWithheld(bool withheld, int session = kAllSessions);

    // The configuration lines of later logins: set replaces every line of
    // the key (any letter case) by "KEY:value", or adds one; remove leaves
    // the key absent. false (and the reason) for a key with ':' or a value
    // that cannot go on the wire.
    bool setConfigValue(const QString& key, const QString& value, QString* error = nullptr);
    void removeConfigValue(const QString& key);

    // These return false when the session is not open.
    bool send(int session, const QByteArray& bytes);
    // The fields in code page 949, TAB-separated, with the form feed.
    bool sendPacket(int session, const QStringList& fields);
    // Closes the connection once what is queued for it has gone out.
    bool close(int session);
    // Tells the user's newest logged-in session that an item waits on the
    // relay: "RCTN" <from> <user> <kind>. False when the user is not logged
    // in. Safe to call from a relay double's hook.
    bool noticeStoredItem(const QString& userId, const QString& fromId, const QString& kind);

    // Notices of the server to one session: "DualConnection", and "SYSTEM"
    // followed by the fields (the sub-word first: "SYSTEMALERT", "GMSG"
    // with a text the test enciphered, "CountSet", ...). False when the
    // session is not open.
    bool sendDualConnection(int session);
    bool sendSystem(int session, const QStringList& fields);
    // A call event of the phone system: "DELIVERED" (7 fields), "ESTABLISHED"
    // (5) or "CLEARED" (4), with the call id in field 2 (from 0), the given
    // fields at their places and the rest empty. false for another event, a
    // field place outside the event or at 2, or a session that is not open.
    bool sendCallEvent(int session, const QString& event, const QString& callId,
                       const QMap<int, QString>& fields = {});
    // Whether a login tells the user's older logged-in sessions
    // "DualConnection" (off by default). The older sessions stay open.
    void setDualLoginKicks(bool kicks);

    // A user's presence ("Icon" id state, to every logged-in session but
    // the user's own), phone state ("PhoneStatus" id state) or nickname
    // ("NickName" id nickname, both to every logged-in session), kept for
    // later rows. False for an unknown user or a value out of range.
    bool pushPresence(const QString& userId, int presence);
    bool pushPhoneStatus(const QString& userId, int phoneState);
    bool pushNickName(const QString& userId, const QString& nickname);

    // Changes of the directory, each announced to every logged-in session
    // ("SYSTEM" "Add" id parent address state name sort; "SYSTEM" "Mod" id
    // parent name sort; "SYSTEM" "Del" id) after later rows and answers
    // agree with it. The reason of a refusal goes to error.
    bool addDepartment(const OrganisationDepartment& department, QString* error = nullptr);
    bool addUser(const OrganisationUser& user, QString* error = nullptr);
    bool modifyEntry(const QString& id, const QString& parentId, const QString& name,
                     const QString& sortOrder, QString* error = nullptr);
    // What lay below the entry stays where it was.
    bool removeEntry(const QString& id);

    // Played users: pretend sessions of users of the organisation that
    // chat back (PlayedUsers.h). playUser logs one in from the address
    // ("Connect" to the logged-in sessions); false (and why) for an unknown
    // or already played user.
    bool playUser(const QString& userId, const QString& address = QStringLiteral("127.0.0.1"),
                  QString* error = nullptr);
    // What played users answer; PlayedUsers::kDefaultReply unless set.
    void setPlayedReplyText(const QString& text);
    // The text cipher's key as 32 hexadecimal digits (ChatCipher's default
    // otherwise); false, key unchanged, for anything else.
    bool setCipherKey(const QString& hex);
    // A played user invites another into one of its chats, or leaves one;
    // an empty key names the user's newest chat. False (and why) when the
    // user plays no such chat or the invitee cannot join.
    bool inviteToChat(const QString& inviterId, const QString& inviteeId,
                      const QString& chatKey = QString(), QString* error = nullptr);
    bool leaveChat(const QString& userId, const QString& chatKey = QString(),
                   QString* error = nullptr);
    // A played user's chat keys (oldest first), one chat's other
    // participants, and how many messages the user has answered.
    QStringList playedChatKeys(const QString& userId) const;
    QStringList playedChatParticipants(const QString& userId, const QString& chatKey) const;
    int playedAnswers(const QString& userId) const;
    // How a played user answers files offered inside a chat (each accepted,
    // each refused, or left waiting, the default), and call requests (busy
    // with that reason; empty: left ringing, the default); false for a user
    // who is not played or a reason that is not a decimal number.
    bool setPlayedFileAnswer(const QString& userId, PlayedFileAnswer answer);
    bool setPlayedCallBusy(const QString& userId, const QString& reason);
    // The files offered to a played user, oldest first, as the offer names
    // each: number "::" name "::" size "::" sequence.
    QStringList playedFileOffers(const QString& userId) const;

    // The next "Whisper" to the session whose deciphered header begins with
    // the prefix ("RTFNEXT", "RTFDATA", "" for any) is held back until
    // releaseHeldChatPackets sends every held one, oldest first (how many).
    // Other packets pass meanwhile.
    void holdNextChatPacket(int session, const QString& headerPrefix);
    int releaseHeldChatPackets(int session);
    bool waitForHeldChatPacket(int session, int ms) const;

    int sessionCount() const;
    QByteArray received(int session) const;
    QString userOf(int session) const;
    bool isLoggedIn(int session) const;
    bool isOpen(int session) const;
    // The newest open session logged in as the user; -1 when there is none.
    int sessionOfUser(const QString& userId) const;
    // The whole packets a session received after its login answer (each
    // with its form feed), in order, of the given commands (of all when none
    // is given).
    QByteArrayList packetsReceived(int session, const QByteArrayList& commands = {}) const;
    // How many "APD" packets for the user the session sent.
    int apdCount(int session, const QString& userId) const;

    // Bounded waits: true when the condition holds within ms.
    bool waitForSessions(int count, int ms) const;
    bool waitForReceived(int session, const QByteArray& bytes, int ms) const;
    // The session has received at least count bytes, and has acted on them.
    bool waitForReceivedCount(int session, qsizetype count, int ms) const;
    bool waitForLoggedIn(const QString& userId, int ms) const;
    bool waitForClosed(int session, int ms) const;
    // The session has received (and acted on) at least count whole packets
    // of the command.
    bool waitForPacket(int session, const QByteArray& command, int ms, int count = 1) const;

private:
    SessionBook book_;
    MessengerListener* listener_;  // deleted by the server thread as it ends
    serverdouble::ServerThread thread_;
};

}  // namespace messengerserver
