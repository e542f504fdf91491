// tessaly_messenger_server: the messenger server double as a program, for
// the demo and for tests that run it beside the client. Prints
// "listening <port>" once it accepts connections and stops on SIGTERM or
// SIGINT, after --quit-after-seconds, or, with --stop-on-stdin-close, when
// its standard input closes, so it never outlives whoever started it. With
// --report-logins it also prints "login <user id>" when a session has logged
// in and "logout <user id>" when that session has ended, so whoever runs a
// client beside it sees the login from the server's side.

#include <algorithm>
#include <optional>

#include <QCoreApplication>
#include <QTimer>

#include "tests/servers/common/ServerProgram.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/servers/messenger/OrganisationGenerator.h"

namespace {

using messengerserver::Organisation;
using serverdouble::ServerProgram;

// Prints the sessions' logins and their ends as they happen, from a look at
// the session book every kLookMs.
class LoginReporter {
public:
    explicit LoginReporter(const messengerserver::MessengerServer& server) : server_(server) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { report(); });
        timer_.start(kLookMs);
    }

private:
    static constexpr int kLookMs = 100;

    void report() {
        for (int session = 0; session < server_.sessionCount(); ++session) {
            if (session >= reported_.size())
                reported_.append(Reported::Nothing);
            const bool loggedIn = server_.isLoggedIn(session);
            const bool open = server_.isOpen(session);
            if (reported_[session] == Reported::Nothing && loggedIn) {
                print("login", session);
                reported_[session] = Reported::Login;
            }
            if (reported_[session] == Reported::Login && !open) {
                print("logout", session);
                reported_[session] = Reported::Logout;
            }
        }
    }

    void print(const char* what, int session) const {
        ServerProgram::printLine(
            QStringLiteral("%1 %2").arg(QLatin1String(what), server_.userOf(session)));
    }

    enum class Reported { Nothing, Login, Logout };
    const messengerserver::MessengerServer& server_;
    QList<Reported> reported_;
    QTimer timer_;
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
        },
        {
            {QStringLiteral("report-logins"),
             QStringLiteral("Print \"login ID\" and \"logout ID\" as sessions log in and end.")},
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

    if (!program.watchForStop())
        return ServerProgram::kFailed;
    messengerserver::MessengerServer server(std::move(*organisation));
    if (!program.listen(server))
        return ServerProgram::kFailed;
    std::optional<LoginReporter> reporter;
    if (program.isSet(QStringLiteral("report-logins")))
        reporter.emplace(server);
    return app.exec();
}
