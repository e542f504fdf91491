#pragma once
// One client connection of the messenger server double. It greets the client
// with "WhoRU?", checks the login answer (the user id, a TAB and the password,
// without a form feed) against the organisation, asks for "Password", and then
// answers each step of the download in order:
//   "Password" <address>  -> "Welcome"
//   "GOR"                 -> "OrganizationSize" <count>
//   "OrganizationRequest" -> "Organization" rows, "OrganizationEnd"
//   "FavorateRequest"     -> "Favorate" rows, "FavorateEnd"
//   "MyFolderRequest"     -> "MyFolder" rows, "MyFolderEnd"
//   "ConfigRequest"       -> "Config" rows, "ConfigEnd"
//   "Thanks"              -> "GOREND"
//   "GUL"                 -> "HaveAGoodTime" (logged in), then "Status" and
//                            the user's own name text
// A request out of its turn is ignored. An unknown id is refused with
// "NoUser", a wrong password with "NoPassword"; a login answer that matches no
// one is judged once the client has been quiet for kLoginAnswerQuietMs, since
// it has no end mark. Once logged in it answers "UDT", "USR", "USEARCH" and
// "Con", hands "Icon" and "NickName" to the server for the other sessions,
// the buddy edits to the server for the user's my folders, and the packets
// of the pass-on table (PassOn.h) to the server for their recipient, and
// "GMSG" to the server for the users it names.
// Every byte received is recorded in the session book once acted on.
// Lives on the server thread; no locks of its own.

#include <initializer_list>

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "tests/servers/messenger/DirectoryRows.h"
#include "tests/servers/messenger/SessionSettings.h"
#include "tests/servers/messenger/WirePacket.h"

class QTcpSocket;

namespace messengerserver {

class MessengerListener;
class SplitWriter;
struct OrganisationUser;

inline constexpr int kLoginAnswerQuietMs = 200;
inline constexpr char kHttpPrefix[] = "GET / HTTP/1.1\r\n\r\n";

class MessengerSession : public QObject {
    Q_OBJECT
public:
    // Takes the socket over and greets the client unless silent.
    MessengerSession(QTcpSocket* socket, int index, MessengerListener& listener,
                     const SessionSettings& settings);

    int index() const { return index_; }
    const QString& userId() const { return userId_; }
    const QString& address() const { return address_; }
    bool isLoggedIn() const { return step_ == Step::LoggedIn; }

    // What the server says on its own: dropped while silent.
    void answer(const QByteArray& bytes);
    // What a test asks the session to send: goes out even while silent.
    void sendScripted(const QByteArray& bytes);
    void closeWhenWritten();

    void setSilent(bool silent) { settings_.silent = silent; }
    void setWriteSplit(const WriteSplit& split);
    void setHttpPrefixExpected(bool expected) { settings_.httpPrefixExpected = expected; }
    void setSearchEndWithheld(bool withheld) { settings_.searchEndWithheld = withheld; }
    void setMyFolderEndWithheld(bool withheld) { settings_.myFolderEndWithheld = withheld; }
    // Sends the oldest withheld "OrganizationSearchEnd"; false when none waits.
    bool sendWithheldSearchEnd();

signals:
    void ended(MessengerSession* session);

private:
    enum class Step {
        LoginAnswer,
        PasswordPacket,
        Gor,
        OrganizationRequest,
        FavorateRequest,
        MyFolderRequest,
        ConfigRequest,
        Thanks,
        Gul,
        LoggedIn,
        Refused,
    };

    void readClient();
    void actOn(const QByteArray& bytes);
    void checkLoginAnswer(bool clientWentQuiet);
    const OrganisationUser* userWithId(const QByteArray& id) const;
    void acceptLogin(const OrganisationUser& user);
    void handleDownloadStep(const QByteArrayList& packet);
    void handleRequest(const QByteArrayList& packet);
    void answerUsr(const QByteArrayList& packet);
    void answerSearch(const QByteArrayList& packet);
    void answerWords(std::initializer_list<const char*> fields);
    void answerOwnStatus();
    // The rows as this session's user reads them.
    DirectoryRows directoryRows() const;

    QTcpSocket* socket_;
    int index_;
    MessengerListener& listener_;
    SessionSettings settings_;
    SplitWriter* writer_;
    Step step_ = Step::LoginAnswer;
    QByteArray loginAnswer_;
    QTimer loginQuiet_;
    WireReader reader_;
    QString userId_;
    QString address_;
    QByteArrayList withheldSearchEnds_;  // the closing packets, oldest first
};

}  // namespace messengerserver
