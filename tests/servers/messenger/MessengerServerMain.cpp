// tessaly_messenger_server: the messenger server double as a program, for
// the demo and for tests that run it beside the client. Prints
// "listening <port>" once it accepts connections and stops on SIGTERM or
// SIGINT, after --quit-after-seconds, or, with --stop-on-stdin-close, when
// its standard input closes, so it never outlives whoever started it. With
// --report-logins it also prints "login <user id>" when a session has logged
// in and "logout <user id>" when that session has ended, so whoever runs a
// client beside it sees the login from the server's side.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/servers/messenger/OrganisationGenerator.h"

namespace {

using messengerserver::Organisation;

// What a timer in milliseconds can hold.
constexpr int kMaxQuitAfterSeconds = std::numeric_limits<int>::max() / 1000;

int signalPipe[2] = {-1, -1};

void onStopSignal(int) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool installStopSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

int fail(const QString& text) {
    std::fprintf(stderr, "tessaly_messenger_server: %s\n", qPrintable(text));
    return 2;
}

std::optional<int> readCount(const QCommandLineParser& options, const QString& name) {
    bool ok = false;
    const int value = options.value(name).toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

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
        std::printf("%s %s\n", what, qPrintable(server_.userOf(session)));
        std::fflush(stdout);
    }

    enum class Reported { Nothing, Login, Logout };
    const messengerserver::MessengerServer& server_;
    QList<Reported> reported_;
    QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("A local messenger server for tests."));
    options.addHelpOption();
    options.addOptions({
        {QStringLiteral("port"), QStringLiteral("TCP port; 0 picks a free one."),
         QStringLiteral("N")},
        {QStringLiteral("address"), QStringLiteral("Address to listen on (127.0.0.1)."),
         QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("organisation"), QStringLiteral("Organisation file to serve."),
         QStringLiteral("FILE")},
        {QStringLiteral("generate-users"),
         QStringLiteral("Serve a generated organisation of N users instead of a file."),
         QStringLiteral("N")},
        {QStringLiteral("generate-departments"),
         QStringLiteral("Departments of the generated organisation (users / 20)."),
         QStringLiteral("M")},
        {QStringLiteral("quit-after-seconds"), QStringLiteral("Stop after S seconds."),
         QStringLiteral("S")},
        {QStringLiteral("stop-on-stdin-close"), QStringLiteral("Stop when standard input closes.")},
        {QStringLiteral("report-logins"),
         QStringLiteral("Print \"login ID\" and \"logout ID\" as sessions log in and end.")},
    });
    options.process(app);

    bool portOk = false;
    const uint port = options.value(QStringLiteral("port")).toUInt(&portOk);
    if (!options.isSet(QStringLiteral("port")) || !portOk || port > 65535)
        return fail(QStringLiteral("--port N (0 to 65535) is required"));
    const QHostAddress address(options.value(QStringLiteral("address")));
    if (address.isNull())
        return fail(QStringLiteral("--address is not an IP address"));

    const bool fromFile = options.isSet(QStringLiteral("organisation"));
    const bool generated = options.isSet(QStringLiteral("generate-users"));
    if (fromFile == generated)
        return fail(QStringLiteral("give either --organisation FILE or --generate-users N"));
    std::optional<Organisation> organisation;
    if (fromFile) {
        QString error;
        organisation = messengerserver::OrganisationFile::read(
            options.value(QStringLiteral("organisation")), &error);
        if (!organisation)
            return fail(error);
    } else {
        const std::optional<int> users = readCount(options, QStringLiteral("generate-users"));
        std::optional<int> departments = users ? std::max(1, *users / 20) : 0;
        if (options.isSet(QStringLiteral("generate-departments")))
            departments = readCount(options, QStringLiteral("generate-departments"));
        if (!users || !departments)
            return fail(QStringLiteral("the generated counts must be numbers from 0"));
        organisation = messengerserver::OrganisationGenerator::generate(*users, *departments);
    }

    std::optional<int> quitAfter;
    if (options.isSet(QStringLiteral("quit-after-seconds"))) {
        quitAfter = readCount(options, QStringLiteral("quit-after-seconds"));
        if (!quitAfter)
            return fail(QStringLiteral("--quit-after-seconds takes a number from 0"));
    }

    if (!installStopSignals())
        return fail(QStringLiteral("cannot watch for SIGTERM and SIGINT"));
    QSocketNotifier stopSignal(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopSignal, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    std::optional<QSocketNotifier> input;
    if (options.isSet(QStringLiteral("stop-on-stdin-close"))) {
        input.emplace(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&*input, &QSocketNotifier::activated, &app, [&app, &input] {
            char buffer[512];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                input->setEnabled(false);
                app.quit();
            }
        });
    }
    if (quitAfter)
        QTimer::singleShot(std::min(*quitAfter, kMaxQuitAfterSeconds) * 1000, &app,
                           &QCoreApplication::quit);

    messengerserver::MessengerServer server(std::move(*organisation));
    QString error;
    if (!server.listen(static_cast<quint16>(port), address, &error))
        return fail(QStringLiteral("cannot listen on %1 port %2: %3")
                        .arg(address.toString())
                        .arg(port)
                        .arg(error));
    std::printf("listening %u\n", server.port());
    std::fflush(stdout);
    std::optional<LoginReporter> reporter;
    if (options.isSet(QStringLiteral("report-logins")))
        reporter.emplace(server);
    return app.exec();
}
