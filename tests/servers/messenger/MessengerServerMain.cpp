// tessaly_messenger_server: the messenger server double as a program, for
// the demo and for tests that run it beside the client. Prints
// "listening <port>" once it accepts connections and stops on SIGTERM or
// SIGINT, after --quit-after-seconds, or, with --stop-on-stdin-close, when
// its standard input closes, so it never outlives whoever started it. With
// --report-logins it also prints "login <user id>" when a session has logged
// in and "logout <user id>" when that session has ended, so whoever runs a
// client beside it sees the login from the server's side; with
// --report-requests "request <user id> <fields>" for every packet a session
// sent after its login answer, the fields separated by blanks. With
// --commands-on-stdin it reads lines from standard input, "presence <id>
// <0-5>", "phone <id> <state>" and "nickname <id> <text>", pushes each to
// the logged-in sessions and prints "done <line>" or "refused <line>"; the
// end of its input stops it. With --play <user id> (repeatable) the server
// plays those users (PlayedUsers.h): logged in from the start, answering
// every chat message with --reply-text; the commands "invite <inviter>
// <invitee> [<chat key>]" and "leave <user> [<chat key>]" make them invite
// one another into a chat and leave one (the newest chat without a key).
// "systemalert <user> [options] <content>" sends the user's newest session
// a relayed alert (SystemAlertLine.h); "system <user> <field>..." a server
// notice "SYSTEM" with those fields (blank-separated; "CountSet 3 5").
// --cipher-key names the text cipher's key as 32 hexadecimal digits.

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/Cp949Codec.h"
#include "tests/servers/common/ServerProgram.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/servers/messenger/OrganisationGenerator.h"
#include "tests/servers/messenger/SystemAlertLine.h"

namespace {

using namespace Qt::StringLiterals;
using messengerserver::Organisation;
using serverdouble::ServerProgram;

// Prints the sessions' logins and their ends as they happen, and when asked
// the packets they sent, from a look at the session book every kLookMs.
class SessionReporter {
public:
    SessionReporter(const messengerserver::MessengerServer& server, bool logins, bool requests)
        : server_(server), logins_(logins), requests_(requests) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { report(); });
        timer_.start(kLookMs);
    }

private:
    static constexpr int kLookMs = 100;

    struct Reported {
        enum class Login { Nothing, Login, Logout } login = Login::Nothing;
        qsizetype packets = 0;
    };

    void report() {
        for (int session = 0; session < server_.sessionCount(); ++session) {
            if (session >= reported_.size())
                reported_.append(Reported{});
            Reported& reported = reported_[session];
            if (logins_ && reported.login == Reported::Login::Nothing &&
                server_.isLoggedIn(session)) {
                print(QStringLiteral("login"), session);
                reported.login = Reported::Login::Login;
            }
            if (requests_)
                reportRequests(session, reported);
            if (logins_ && reported.login == Reported::Login::Login && !server_.isOpen(session)) {
                print(QStringLiteral("logout"), session);
                reported.login = Reported::Login::Logout;
            }
        }
    }

    // Only sessions whose login answer was taken: the answer holds the password.
    void reportRequests(int session, Reported& reported) const {
        if (server_.userOf(session).isEmpty())
            return;
        const QByteArrayList packets = server_.packetsReceived(session);
        for (; reported.packets < packets.size(); ++reported.packets) {
            QByteArray packet = packets[reported.packets].chopped(1);
            print(QStringLiteral("request"), session,
                  platform::Cp949Codec::decode(packet.replace('\t', ' ')));
        }
    }

    void print(const QString& what, int session, const QString& rest = QString()) const {
        QString line = QStringLiteral("%1 %2").arg(what, server_.userOf(session));
        if (!rest.isEmpty())
            line += u' ' + rest;
        ServerProgram::printLine(line);
    }

    const messengerserver::MessengerServer& server_;
    const bool logins_;
    const bool requests_;
    QList<Reported> reported_;
    QTimer timer_;
};

// Reads the commands of standard input, one a line, and carries them out on
// the server; the end of the input quits the program.
class StdinCommands {
public:
    explicit StdinCommands(messengerserver::MessengerServer& server)
        : server_(server), input_(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&input_, &QSocketNotifier::activated, [this] { readInput(); });
    }

private:
    void readInput() {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) {
            input_.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending_.append(buffer, got);
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            if (!line.isEmpty())
                ServerProgram::printLine((carryOut(line) ? u"done "_s : u"refused "_s) + line);
        }
    }

    bool carryOut(const QString& line) {
        const QString command = line.section(u' ', 0, 0);
        const QString id = line.section(u' ', 1, 1);
        const QString rest = line.section(u' ', 2);
        bool isNumber = false;
        const int number = rest.toInt(&isNumber);
        if (command == u"presence" && isNumber)
            return server_.pushPresence(id, number);
        if (command == u"phone" && isNumber)
            return server_.pushPhoneStatus(id, number);
        if (command == u"nickname")
            return server_.pushNickName(id, rest);
        if (command == u"invite" && !rest.isEmpty())
            return server_.inviteToChat(id, rest.section(u' ', 0, 0), rest.section(u' ', 1, 1));
        if (command == u"leave")
            return server_.leaveChat(id, rest.section(u' ', 0, 0));
        if (command == u"systemalert")
            return sendAlert(line.section(u' ', 1));
        if (command == u"system" && !rest.isEmpty())
            return sendNotice(id, rest.split(u' ', Qt::SkipEmptyParts));
        return false;
    }

    bool sendNotice(const QString& userId, const QStringList& fields) {
        const int session = server_.sessionOfUser(userId);
        return session >= 0 && server_.sendSystem(session, fields);
    }

    bool sendAlert(const QString& arguments) {
        messengerserver::SystemAlertRequest request;
        if (!messengerserver::parseSystemAlertLine(arguments, ++alerts_,
                                                   QDateTime::currentSecsSinceEpoch(), request))
            return false;
        const int session = server_.sessionOfUser(request.userId);
        return session >= 0 && server_.sendSystem(session, request.fields);
    }

    messengerserver::MessengerServer& server_;
    QSocketNotifier input_;
    QByteArray pending_;
    int alerts_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ServerProgram program("tessaly_messenger_server",
                          QStringLiteral("A local messenger server for tests."));
    program.process(
        app,
        {
            {QStringLiteral("organisation"), QStringLiteral("Organisation file to serve."),
             QStringLiteral("FILE")},
            {QStringLiteral("generate-users"),
             QStringLiteral("Serve a generated organisation of N users instead of a file."),
             QStringLiteral("N")},
            {QStringLiteral("generate-departments"),
             QStringLiteral("Departments of the generated organisation (users / 20)."),
             QStringLiteral("M")},
            {QStringLiteral("play"),
             QStringLiteral("Play this user of the organisation: logged in, chatting back "
                            "(repeatable)."),
             QStringLiteral("ID")},
            {QStringLiteral("reply-text"),
             QStringLiteral("What played users answer to a chat message."), QStringLiteral("TEXT")},
            {QStringLiteral("cipher-key"),
             QStringLiteral("The text cipher's key, 32 hexadecimal digits (the suite's own "
                            "by default)."),
             QStringLiteral("HEX")},
        },
        {
            {QStringLiteral("report-logins"),
             QStringLiteral("Print \"login ID\" and \"logout ID\" as sessions log in and end.")},
            {QStringLiteral("report-requests"),
             QStringLiteral("Print \"request ID FIELDS\" for every packet a session sends.")},
            {QStringLiteral("commands-on-stdin"),
             QStringLiteral("Read \"presence ID STATE\", \"phone ID STATE\", \"nickname ID "
                            "TEXT\", \"invite ID ID [KEY]\", \"leave ID [KEY]\" and "
                            "\"systemalert ID [OPTIONS] TEXT\" and \"system ID FIELD...\" lines "
                            "from standard input; stop "
                            "at its end.")},
        });
    if (!program.readPlace())
        return ServerProgram::kFailed;

    const bool fromFile = program.isSet(QStringLiteral("organisation"));
    const bool generated = program.isSet(QStringLiteral("generate-users"));
    if (fromFile == generated)
        return program.fail(
            QStringLiteral("give either --organisation FILE or --generate-users N"));
    std::optional<Organisation> organisation;
    if (fromFile) {
        QString error;
        organisation = messengerserver::OrganisationFile::read(
            program.options().value(QStringLiteral("organisation")), &error);
        if (!organisation)
            return program.fail(error);
    } else {
        const std::optional<int> users = program.readCount(QStringLiteral("generate-users"));
        std::optional<int> departments = users ? std::max(1, *users / 20) : 0;
        if (program.isSet(QStringLiteral("generate-departments")))
            departments = program.readCount(QStringLiteral("generate-departments"));
        if (!users || !departments)
            return program.fail(QStringLiteral("the generated counts must be numbers from 0"));
        organisation = messengerserver::OrganisationGenerator::generate(*users, *departments);
    }

    const bool commands = program.isSet(QStringLiteral("commands-on-stdin"));
    if (commands && program.isSet(QStringLiteral("stop-on-stdin-close")))
        return program.fail(QStringLiteral(
            "--commands-on-stdin stops at the input's end itself; drop --stop-on-stdin-close"));
    if (!program.watchForStop())
        return ServerProgram::kFailed;
    messengerserver::MessengerServer server(std::move(*organisation));
    if (program.isSet(QStringLiteral("cipher-key")) &&
        !server.setCipherKey(program.options().value(QStringLiteral("cipher-key"))))
        return program.fail(QStringLiteral("--cipher-key needs 32 hexadecimal digits"));
    if (program.isSet(QStringLiteral("reply-text")))
        server.setPlayedReplyText(program.options().value(QStringLiteral("reply-text")));
    for (const QString& userId : program.options().values(QStringLiteral("play"))) {
        QString error;
        if (!server.playUser(userId, QStringLiteral("127.0.0.1"), &error))
            return program.fail(error);
    }
    if (!program.listen(server))
        return ServerProgram::kFailed;
    std::optional<SessionReporter> reporter;
    const bool logins = program.isSet(QStringLiteral("report-logins"));
    const bool requests = program.isSet(QStringLiteral("report-requests"));
    if (logins || requests)
        reporter.emplace(server, logins, requests);
    std::optional<StdinCommands> stdinCommands;
    if (commands)
        stdinCommands.emplace(server);
    return app.exec();
}
